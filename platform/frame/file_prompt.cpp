#include "file_prompt.h"

#include "platform/frame/frame.h"
#include "platform/frame/frame_responder.h"
#include "platform/graphics/display_text.h"
#include "platform/qt/gui_thread.h"
#include "platform/records/paths.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMainWindow>

#include <filesystem>

namespace kv {

namespace fs = std::filesystem;

namespace {

// The folder the dialog starts in: the initial folder, else the folder of an initial full path,
// else the current folder.
fs::path start_folder(const FilePromptRequest& r) {
    std::string_view folder = trim_blanks(r.initial_folder);
    if (!folder.empty()) return fs::path(folder);
    fs::path name(trim_blanks(r.initial_name));
    if (name.has_parent_path()) return name.parent_path();
    std::error_code ec;
    return fs::current_path(ec);
}

FileAnswer show_dialog(const FilePromptRequest& r) {
    Frame* frame = Frame::instance();
    QFileDialog dlg(frame ? frame->window() : nullptr, display_qstring(r.title));
    bool save = r.kind == PromptKind::Save;
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(!save && (r.options & kPromptFileMustExist) ? QFileDialog::ExistingFile
                                                                : QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite); // asked by ask_file, for every answer alike
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    QStringList filters;
    for (const FileFilter& f : parse_file_filter(r.filter)) {
        QStringList patterns;
        for (const std::string& p : f.patterns)
            patterns << QString::fromStdString(p);
        // The patterns in brackets are what Qt filters by; the description shows as written.
        filters << display_qstring(f.description) + " (" + patterns.join(' ') + ")";
    }
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        dlg.selectNameFilter(filters.value(r.filter_index - 1, filters.front()));
    }
    dlg.setDirectory(QString::fromStdString(start_folder(r).string()));
    if (save && !r.default_extension.empty())
        dlg.setDefaultSuffix(QString::fromStdString(r.default_extension));
    fs::path name(trim_blanks(r.initial_name));
    if (!name.filename().empty()) dlg.selectFile(QString::fromStdString(name.filename().string()));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return {true, dlg.selectedFiles().front().toStdString()};
}

FileAnswer ask_once(const FilePromptRequest& r) {
    if (FrameResponder* responder = frame_responder()) return responder->on_file_prompt(r);
    if (!QCoreApplication::instance()) return {};
    FileAnswer a;
    call_on_gui_thread([&] { a = show_dialog(r); });
    return a;
}

} // namespace

std::vector<FileFilter> parse_file_filter(std::string_view filter) {
    std::vector<FileFilter> out;
    while (!filter.empty()) {
        std::size_t bar = filter.find('|');
        std::string_view description = filter.substr(0, bar);
        if (description.empty() || bar == std::string_view::npos) break;
        filter.remove_prefix(bar + 1);
        bar = filter.find('|');
        std::string_view patterns = filter.substr(0, bar);
        filter.remove_prefix(bar == std::string_view::npos ? filter.size() : bar + 1);
        FileFilter f{std::string(description), {}};
        while (!patterns.empty()) {
            std::size_t semi = patterns.find(';');
            std::string_view p = trim_blanks(patterns.substr(0, semi));
            if (!p.empty()) f.patterns.emplace_back(p == "*.*" ? "*" : std::string(p));
            patterns.remove_prefix(semi == std::string_view::npos ? patterns.size() : semi + 1);
        }
        if (f.patterns.empty()) break;
        out.push_back(std::move(f));
    }
    return out;
}

FilePromptResult ask_file(const FilePromptRequest& r) {
    const bool save = r.kind == PromptKind::Save;
    // Each refused answer shows the dialog again; a responder that runs out of answers cancels, and so
    // does one that never stops giving refused answers.
    for (int round = 0; round < 100; ++round) {
        FileAnswer a = ask_once(r);
        if (!a.chosen || trim_blanks(a.path).empty()) return {};
        fs::path p(trim_blanks(a.path));
        if (p.is_relative()) p = start_folder(r) / p;
        p = p.lexically_normal();
        std::error_code ec;
        if (!r.default_extension.empty() && p.extension().empty()) {
            fs::path with = p;
            with += "." + r.default_extension;
            if (save || (!fs::exists(p, ec) && fs::exists(with, ec))) p = with;
        }
        if (static_cast<int>(p.string().size()) > r.max_path) return {};
        fs::path folder = p.parent_path();
        std::string file = p.filename().string();
        if ((save || (r.options & (kPromptPathMustExist | kPromptFileMustExist))) &&
            !fs::is_directory(folder, ec)) {
            message_box(r.title, p.string() + "\nPath does not exist.\nCheck the path and try again.",
                        BoxButtons::Ok, BoxIcon::Warning);
            continue;
        }
        if (!save && (r.options & kPromptFileMustExist) && !fs::is_regular_file(p, ec)) {
            message_box(r.title, file + "\nFile not found.\nCheck the file name and try again.",
                        BoxButtons::Ok, BoxIcon::Warning);
            continue;
        }
        if (save && (r.options & kPromptOverwrite) && fs::exists(p, ec) &&
            message_box(r.title, file + " already exists.\nDo you want to replace it?", BoxButtons::YesNo,
                        BoxIcon::Warning) != BoxAnswer::Yes)
            continue;
        if (!(r.options & kPromptKeepFolder)) fs::current_path(folder, ec);
        return {true, p.string(), file};
    }
    return {};
}

} // namespace kv
