// The platform demo in a real window. With "--screenshot FILE" it draws, shows the frame for a moment,
// saves what the screen shows of it to FILE (PNG) and ends; otherwise it runs until File > Exit.
#include "platform_demo.h"

#include "platform/frame/message_boxes.h"
#include "platform/qt/gui_thread.h"

#include <QApplication>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
    kv::ensure_gui_application();
    kv::install_qt_message_boxes();
    kv::Frame frame(1200, 700);
    frame.set_rect(0, 0, 1000, 680);
    kv::demo::PlatformDemo demo(frame);
    demo.draw();
    frame.show();
    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) {
        std::string file = argv[2];
        QTimer::singleShot(800, [&frame, file] {
            QScreen* screen = frame.window()->screen();
            QPixmap shot = screen->grabWindow(0).copy(frame.window()->frameGeometry());
            if (shot.isNull() || !shot.save(QString::fromStdString(file))) std::printf("screenshot failed\n");
            frame.exit();
        });
    }
    return frame.run_message_loop();
}
