#include "qt_dialog_view.h"

#include "platform/qt/gui_thread.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTabWidget>

#include <algorithm>

namespace kv::dialogs {

namespace {

// A combo box whose closed box ends a text too long for it with "…" rather than cutting it off, and
// whose opened list is as wide as its longest item.
class ElidingComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionComboBox o;
        initStyleOption(&o);
        p.drawComplexControl(QStyle::CC_ComboBox, o);
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, this);
        o.currentText = fontMetrics().elidedText(o.currentText, Qt::ElideRight, field.width());
        p.drawControl(QStyle::CE_ComboBoxLabel, o);
    }
    void showPopup() override {
        int widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
        const int margins = 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) +
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 12;
        view()->setMinimumWidth(std::max(width(), widest + margins));
        QComboBox::showPopup();
    }
};

const char* const kIdProperty = "kv_control_id";

// The top-level window of a dialog: Enter, Escape and the close box go to the run time.
class DialogWindow : public QDialog {
  public:
    DialogWindow(QtDialogView* view, QWidget* owner) : QDialog(owner), view_(view) {}
    void forget() { view_ = nullptr; }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        bool in_multiline = qobject_cast<QPlainTextEdit*>(focusWidget()) != nullptr;
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !in_multiline) {
            if (view_) view_->enter_pressed();
            e->accept();
        } else if (e->key() == Qt::Key_Escape) {
            if (view_) view_->escape_pressed();
            e->accept();
        } else {
            QDialog::keyPressEvent(e);
        }
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (view_) view_->escape_pressed();
    }
    void reject() override {
        if (view_) view_->escape_pressed();
    }

  private:
    QtDialogView* view_;
};

// A group box as dialogs draw it: an etched frame whose top line runs through the middle of the title.
// It only frames; the controls inside are the dialog's own.
class GroupFrame : public QWidget {
  public:
    GroupFrame(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void set_title(const QString& title) {
        title_ = title;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QFontMetrics fm(font());
        QRect frame = rect().adjusted(0, fm.height() / 2, -2, -2);
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(frame.translated(1, 1));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(frame);
        if (title_.isEmpty()) return;
        QRect text(6, 0, std::min(fm.horizontalAdvance(title_), width() - 12), fm.height());
        p.fillRect(text, palette().window());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, title_);
    }

  private:
    QString title_;
};

void show_picture(QLabel* label, const std::filesystem::path& resources, const std::string& file,
                  const Rect& px) {
    QPixmap pm;
    if (!file.empty()) pm.load(QString::fromStdString((resources / file).string()));
    if (pm.isNull()) {
        label->setPixmap(QPixmap());
        label->setFrameStyle(QFrame::Box | QFrame::Sunken);
        return;
    }
    label->setFrameStyle(QFrame::NoFrame);
    label->setPixmap(pm.scaled(px.w, px.h, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

template <class W> W* as(QWidget* w) {
    return static_cast<W*>(w);
}

} // namespace

QFont template_qfont(const std::string& font_name, int points) {
    static const char* const windows_faces[] = {
        "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif", "Tahoma", "Arial",
        "Helv",          "Helvetica",    "System"};
    QString family = qstr(font_name);
    for (const char* face : windows_faces)
        if (family.compare(QLatin1String(face), Qt::CaseInsensitive) == 0)
            family = QStringLiteral("Liberation Sans");
    QFont f(family);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(points);
    return f;
}

// The average width of the letters, as the dialog unit measures it, and the line height.
FontCell cell_of(const QFont& font) {
    QFontMetrics fm(font);
    int letters =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, fm.height()};
}

QtDialogView::QtDialogView(Dialog& dialog, QWidget* owner, bool page) : dialog_(&dialog), page_(page) {
    const DialogTemplate& t = dialog.layout();
    QFont font = template_qfont(t.font_name, t.font_points);
    cell_ = cell_of(font);
    if (page) {
        root_ = new QWidget(owner);
    } else {
        auto* w = new DialogWindow(this, owner);
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
        if (!t.no_caption) flags |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        w->setWindowFlags(flags);
        root_ = w;
    }
    root_->setFont(font);
    Rect size = to_pixels({0, 0, t.width, t.height}, cell_);
    root_->setFixedSize(size.w, size.h);
    build();
}

QtDialogView::~QtDialogView() {
    drop_page_views();
    if (auto* w = dynamic_cast<DialogWindow*>(root_.data())) w->forget();
    delete root_.data();
}

void QtDialogView::drop_page_views() {
    for (auto& [key, view] : pages_) {
        if (view->dialog_ && view->dialog_->view() == view.get()) view->dialog_->attach_view(nullptr);
        view->dialog_ = nullptr;
        view->drop_page_views();
    }
}

void QtDialogView::build() {
    const DialogTemplate& t = dialog_->layout();
    std::vector<QWidget*> frames;
    for (const ControlTemplate& c : t.controls) {
        Rect px = to_pixels(c.rect, cell_);
        QWidget* w = make_widget(c, px);
        if (c.kind == ControlKind::GroupBox) frames.push_back(w);
        if (c.id == kNoId) continue;
        w->setObjectName(QStringLiteral("control_%1").arg(c.id));
        w->setProperty(kIdProperty, c.id);
        w->installEventFilter(this);
        widgets_[c.id] = w;
    }
    for (QWidget* f : frames)
        f->lower();
    root_->setWindowTitle(qstr(dialog_->caption()));
    for (const auto& [id, w] : widgets_)
        sync(id);
}

QWidget* QtDialogView::make_widget(const ControlTemplate& c, const Rect& px) {
    const int id = c.id;
    QWidget* w = nullptr;
    bool placed = c.kind == ControlKind::ComboBox; // the widget has its geometry already
    QString text = qstr(c.text);
    switch (c.kind) {
    case ControlKind::PushButton: {
        auto* b = new QPushButton(text, root_);
        b->setAutoDefault(false);
        b->setDefault(c.style & kDefault);
        connect(b, &QPushButton::clicked, this,
                [this, id] { user_did(id, [id](Dialog& d) { d.click(id); }); });
        w = b;
        break;
    }
    case ControlKind::CheckBox: {
        auto* b = new QCheckBox(text, root_);
        connect(b, &QCheckBox::clicked, this, [this, id] { user_did(id, [id](Dialog& d) { d.click(id); }); });
        w = b;
        break;
    }
    case ControlKind::RadioButton: {
        auto* b = new QRadioButton(text, root_);
        b->setAutoExclusive(false); // the run time keeps the groups
        connect(b, &QRadioButton::clicked, this,
                [this, id] { user_did(id, [id](Dialog& d) { d.click(id); }); });
        w = b;
        break;
    }
    case ControlKind::Edit:
        if (c.style & kMultiline) {
            auto* e = new QPlainTextEdit(root_);
            e->setReadOnly(c.style & kReadOnly);
            connect(e, &QPlainTextEdit::textChanged, this, [this, id, e] {
                std::string s = stdstr(e->toPlainText());
                user_did(id, [id, s](Dialog& d) { d.type_text(id, s); });
            });
            w = e;
        } else {
            auto* e = new QLineEdit(root_);
            e->setReadOnly(c.style & kReadOnly);
            if (c.style & kRight)
                e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            else if (c.style & kCenter)
                e->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            connect(e, &QLineEdit::textEdited, this, [this, id](const QString& s) {
                std::string v = stdstr(s);
                user_did(id, [id, v](Dialog& d) { d.type_text(id, v); });
            });
            w = e;
        }
        break;
    case ControlKind::Text:
        if (c.style & kLine) {
            auto* f = new QFrame(root_);
            f->setFrameStyle(QFrame::HLine | QFrame::Sunken);
            f->setGeometry(px.x, px.y, px.w, std::max(2, px.h));
            return f;
        } else {
            auto* l = new QLabel(text, root_);
            l->setTextFormat(Qt::PlainText);
            Qt::Alignment h = (c.style & kRight)    ? Qt::AlignRight
                              : (c.style & kCenter) ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
            if ((c.style & kSunken) && px.h < 2 * cell_.height) {
                // A one-line value field: its line is centred in the frame, which is at least as
                // tall as the font's line, so the text sits level with its label and keeps its
                // descenders (an underscore) whatever the font's metrics.
                l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                l->setAlignment(h | Qt::AlignVCenter);
                const int height = std::max(px.h, QFontMetrics(root_->font()).height() + 2 * l->frameWidth());
                l->setGeometry(px.x, px.y - (height - px.h) / 2, px.w, height);
                placed = true;
                w = l;
                break;
            }
            l->setWordWrap(true);
            l->setAlignment(h | Qt::AlignTop);
            if (c.style & kSunken) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            w = l;
        }
        break;
    case ControlKind::GroupBox:
        w = new GroupFrame(text, root_);
        break;
    case ControlKind::ListBox: {
        auto* l = new QListWidget(root_);
        l->setSelectionMode((c.style & kMulti) ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
        connect(l, &QListWidget::itemSelectionChanged, this, [this, id, l, multi = (c.style & kMulti) != 0] {
            std::vector<int> rows;
            for (const QModelIndex& i : l->selectionModel()->selectedIndexes())
                rows.push_back(i.row() + 1);
            std::sort(rows.begin(), rows.end());
            if (multi)
                user_did(id, [id, rows](Dialog& d) { d.choose_items(id, rows); });
            else if (rows.size() == 1)
                user_did(id, [id, r = rows[0]](Dialog& d) { d.choose_item(id, r); });
            else
                control_changed(id);
        });
        connect(l, &QListWidget::itemDoubleClicked, this, [this, id, l](QListWidgetItem* item) {
            int row = l->row(item) + 1;
            user_did(id, [id, row](Dialog& d) { d.double_click_item(id, row); });
        });
        w = l;
        break;
    }
    case ControlKind::ComboBox: {
        auto* b = new ElidingComboBox(root_);
        connect(b, &QComboBox::activated, this,
                [this, id](int i) { user_did(id, [id, i](Dialog& d) { d.choose_item(id, i + 1); }); });
        // The template height is the height of the opened list; the box itself is one line high.
        b->setGeometry(px.x, px.y, px.w, std::min(px.h, b->sizeHint().height()));
        int rows = (px.h - b->sizeHint().height()) / std::max(1, QFontMetrics(root_->font()).height());
        b->setMaxVisibleItems(std::max(1, rows));
        w = b;
        break;
    }
    case ControlKind::ScrollBar:
    case ControlKind::Slider: {
        Qt::Orientation o = (c.style & kVertical) ? Qt::Vertical : Qt::Horizontal;
        QAbstractSlider* s = c.kind == ControlKind::ScrollBar
                                 ? static_cast<QAbstractSlider*>(new QScrollBar(o, root_))
                                 : new QSlider(o, root_);
        connect(s, &QAbstractSlider::valueChanged, this,
                [this, id](int v) { user_did(id, [id, v](Dialog& d) { d.scroll_to(id, v); }); });
        w = s;
        break;
    }
    case ControlKind::TabControl: {
        auto* t = new QTabWidget(root_);
        connect(t, &QTabWidget::currentChanged, this, [this, id](int i) {
            if (i >= 0) user_did(id, [id, i](Dialog& d) { d.choose_item(id, i + 1); });
        });
        w = t;
        break;
    }
    case ControlKind::Picture: {
        auto* l = new QLabel(root_);
        l->setAlignment(Qt::AlignCenter);
        show_picture(l, dialog_->layout().resources, c.text, px);
        w = l;
        break;
    }
    }
    if (!placed) w->setGeometry(px.x, px.y, px.w, px.h);
    w->setEnabled(!(c.style & kDisabled));
    w->setHidden(c.style & kHidden);
    return w;
}

// The user changed a widget: hand it to the run time, then show the run time's state again (it may
// refuse the input or its callback may change it).
void QtDialogView::user_did(int id, const std::function<void(Dialog&)>& action) {
    if (!dialog_) return;
    control_changed(id);
    action(*dialog_);
}

void QtDialogView::control_changed(int control_id) {
    dirty_.insert(control_id);
    if (flush_posted_) return;
    flush_posted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { flush(); }, Qt::QueuedConnection);
}

void QtDialogView::flush() {
    flush_posted_ = false;
    if (!dialog_) return;
    std::set<int> ids = std::move(dirty_);
    dirty_.clear();
    for (int id : ids)
        sync(id);
    for (auto& [key, view] : pages_)
        view->flush();
}

void QtDialogView::detach() {
    dialog_ = nullptr;
    drop_page_views();
    if (page_) return; // the parent's view owns the widgets of a page
    if (root_) root_->hide();
    deleteLater();
}

void QtDialogView::enter_pressed() {
    if (dialog_) dialog_->press_enter();
}

void QtDialogView::escape_pressed() {
    if (dialog_) dialog_->press_escape();
}

bool QtDialogView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && dialog_) {
        QVariant id = watched->property(kIdProperty);
        if (id.isValid()) dialog_->focus(id.toInt());
    }
    return QObject::eventFilter(watched, event);
}

void QtDialogView::sync(int id) {
    if (id == kThisDialog) {
        root_->setWindowTitle(qstr(dialog_->caption()));
        return;
    }
    auto found = widgets_.find(id);
    if (found == widgets_.end()) return;
    QWidget* w = found->second;
    Dialog& d = *dialog_;
    QSignalBlocker block(w);
    w->setEnabled(d.enabled(id));
    w->setHidden(!d.visible(id));
    QString text = qstr(d.text(id));
    switch (d.kind(id)) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
        auto* b = as<QAbstractButton>(w);
        b->setText(text);
        b->setChecked(d.checked(id));
        break;
    }
    case ControlKind::Edit:
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->text() != text) {
                e->setText(text);
                // A text longer than the edit shows its start, not its end, unless the user is
                // typing in it.
                if (!e->hasFocus()) e->setCursorPosition(0);
            }
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            if (p->toPlainText() != text) p->setPlainText(text);
        }
        break;
    case ControlKind::Text:
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
        break;
    case ControlKind::GroupBox:
        as<GroupFrame>(w)->set_title(text);
        break;
    case ControlKind::Picture: {
        Rect px{0, 0, w->width(), w->height()};
        show_picture(as<QLabel>(w), d.layout().resources, d.text(id), px);
        break;
    }
    case ControlKind::ListBox: {
        auto* l = as<QListWidget>(w);
        const int n = d.item_count(id);
        while (l->count() > n)
            delete l->takeItem(l->count() - 1);
        for (int i = 1; i <= n; ++i) {
            QString s = qstr(d.item(id, i));
            if (i > l->count())
                l->addItem(s);
            else if (l->item(i - 1)->text() != s)
                l->item(i - 1)->setText(s);
        }
        std::vector<int> sel = d.selected_items(id);
        for (int i = 0; i < n; ++i)
            l->item(i)->setSelected(std::binary_search(sel.begin(), sel.end(), i + 1));
        if (!sel.empty()) l->setCurrentRow(sel.front() - 1, QItemSelectionModel::NoUpdate);
        break;
    }
    case ControlKind::ComboBox: {
        auto* b = as<QComboBox>(w);
        const int n = d.item_count(id);
        while (b->count() > n)
            b->removeItem(b->count() - 1);
        for (int i = 1; i <= n; ++i) {
            QString s = qstr(d.item(id, i));
            if (i > b->count())
                b->addItem(s);
            else if (b->itemText(i - 1) != s)
                b->setItemText(i - 1, s);
        }
        b->setCurrentIndex(d.selection(id) - 1);
        break;
    }
    case ControlKind::ScrollBar:
    case ControlKind::Slider: {
        auto* s = as<QAbstractSlider>(w);
        s->setRange(d.range_min(id), d.max_position(id));
        s->setPageStep(d.page(id));
        s->setValue(d.position(id));
        break;
    }
    case ControlKind::TabControl:
        sync_tab(id, as<QTabWidget>(w));
        break;
    }
}

// Tabs with their labels, the view of the page bound to each, and the selected tab.
void QtDialogView::sync_tab(int id, QTabWidget* tabs) {
    Dialog& d = *dialog_;
    const int n = d.item_count(id);
    for (auto it = pages_.begin(); it != pages_.end();) {
        auto [tab_id, index] = it->first;
        QtDialogView* view = it->second.get();
        bool stale = tab_id == id && (index > n || d.page_dialog(id, index) != view->dialog_);
        if (stale) {
            if (view->dialog_ && view->dialog_->view() == view) view->dialog_->attach_view(nullptr);
            view->dialog_ = nullptr;
            it = pages_.erase(it);
        } else {
            ++it;
        }
    }
    while (tabs->count() > n) {
        QWidget* page = tabs->widget(tabs->count() - 1);
        tabs->removeTab(tabs->count() - 1);
        delete page;
    }
    for (int i = 1; i <= n; ++i) {
        QString label = qstr(d.item(id, i));
        if (i > tabs->count())
            tabs->addTab(new QWidget, label);
        else
            tabs->setTabText(i - 1, label);
        Dialog* page = d.page_dialog(id, i);
        if (page && !pages_.count({id, i})) {
            auto view = std::make_unique<QtDialogView>(*page, tabs->widget(i - 1), true);
            page->attach_view(view.get());
            view->root()->move(0, 0);
            pages_[{id, i}] = std::move(view);
        }
    }
    tabs->setCurrentIndex(d.selection(id) - 1);
}

} // namespace kv::dialogs
