// The Sentry component that start-up requires in the program folder. It accepts the name of a job
// (or nothing) and ends with success.
int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    return 0;
}
