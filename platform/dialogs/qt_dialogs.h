#pragma once
// The Qt half of the dialog run time: dialogs on the screen as Qt widgets that mirror the state kept in
// Dialog and pass user input back as user actions, local event loops for openers that wait, and
// rendering of dialogs to PNG files for a look.
#include "platform/dialogs/dialog.h"

#include <string>

class QWidget;

namespace kv::dialogs {

// Creates the QApplication when needed (the calling thread becomes the GUI thread) and installs the
// Qt host: from then on dialogs live on the GUI thread and calls from other threads are handed to it.
void install_qt_dialog_host();

// The window that dialogs belong to and are placed against ("place ... owner"); nullptr: none.
void set_dialog_owner(QWidget* owner);

// The widget that shows a dialog on the screen, with every pending change shown; nullptr when the
// dialog is not on the screen. Its controls are named "control_<id>".
QWidget* dialog_widget(const Dialog& dialog);

// The template font on this system (Windows dialog faces become Liberation Sans) and its cell.
FontCell font_cell(const std::string& font_name, int points);

// Renders a dialog as it looks now to a PNG file, with a title bar that shows the caption unless the
// template has none; missing folders are created. False when the image cannot be written.
bool render_dialog_png(Dialog& dialog, const std::string& png_path);
// The same for a template as it is read (prints "ERROR: Dialog not found." when it cannot be loaded).
bool render_template_png(int resource_id, const std::string& png_path);

} // namespace kv::dialogs
