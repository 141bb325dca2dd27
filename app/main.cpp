// The Kavron program: the frame with its menus, start-up and the message loop.
#include "app/start_program.h"

int main() {
    return MAIN_PROGRAM();
}
