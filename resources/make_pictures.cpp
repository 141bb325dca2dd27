// Draws the program's pictures: the banner (Kavrons.dll) and the background (Kavrona.dll, 800 x 352)
// into the program folder, and the pictures and icons of the welcome dialog into its resources.
// Usage: kv_make_pictures <program folder>. All are Windows bitmaps, whatever their extension.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// A cross-section of a spot weld: two electrode caps pressing two sheets, the nugget between them.
// `r` is the box the drawing fills.
void draw_weld(QPainter& p, const QRectF& r) {
    const double cx = r.center().x(), w = r.width(), h = r.height();
    const double sheet = h * 0.12, gap_y = r.center().y();
    QColor copper(184, 115, 51), copper_dark(120, 70, 30), steel(170, 178, 190), steel_dark(90, 98, 110);
    // Sheets.
    p.setPen(QPen(steel_dark, 1));
    p.setBrush(steel);
    p.drawRect(QRectF(r.left(), gap_y - sheet, w, sheet));
    p.drawRect(QRectF(r.left(), gap_y, w, sheet));
    // Electrode caps: a shaft with a domed tip.
    for (int side : {-1, 1}) {
        QPainterPath cap;
        const double tip = gap_y + side * sheet, shaft_w = w * 0.16, tip_w = w * 0.08;
        const double end = side < 0 ? r.top() : r.bottom();
        cap.moveTo(cx - shaft_w, end);
        cap.lineTo(cx - shaft_w, tip + side * h * 0.14);
        cap.quadTo(cx - tip_w, tip, cx, tip);
        cap.quadTo(cx + tip_w, tip, cx + shaft_w, tip + side * h * 0.14);
        cap.lineTo(cx + shaft_w, end);
        cap.closeSubpath();
        QLinearGradient g(cx - shaft_w, 0, cx + shaft_w, 0);
        g.setColorAt(0, copper_dark);
        g.setColorAt(0.45, copper.lighter(130));
        g.setColorAt(1, copper_dark);
        p.setPen(QPen(copper_dark, 1));
        p.setBrush(g);
        p.drawPath(cap);
    }
    // The nugget.
    QRadialGradient n(cx, gap_y, w * 0.12);
    n.setColorAt(0, QColor(255, 250, 200));
    n.setColorAt(0.5, QColor(255, 170, 40));
    n.setColorAt(1, QColor(200, 40, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(n);
    p.drawEllipse(QPointF(cx, gap_y), w * 0.12, sheet * 0.75);
}

QImage background() {
    QImage img(800, 352, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 352);
    g.setColorAt(0, QColor(32, 52, 92));
    g.setColorAt(1, QColor(12, 22, 44));
    p.fillRect(img.rect(), g);
    draw_weld(p, QRectF(470, 40, 280, 272));
    p.setPen(QColor(235, 240, 250));
    QFont big("Liberation Serif", 54, QFont::Bold);
    p.setFont(big);
    p.drawText(QRectF(40, 90, 420, 90), Qt::AlignLeft | Qt::AlignVCenter, "Kavron");
    QFont small("Liberation Sans", 15);
    p.setFont(small);
    p.setPen(QColor(200, 210, 230));
    p.drawText(QRectF(44, 185, 420, 60), Qt::AlignLeft | Qt::TextWordWrap,
               "Resistance spot and projection welding simulation");
    p.setPen(QPen(QColor(255, 170, 40), 3));
    p.drawLine(44, 180, 380, 180);
    return img;
}

QImage banner() {
    QImage img(140, 26, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw_weld(p, QRectF(2, 1, 24, 24));
    p.setPen(QColor(32, 52, 92));
    p.setFont(QFont("Liberation Serif", 14, QFont::Bold));
    p.drawText(QRectF(32, 0, 108, 26), Qt::AlignLeft | Qt::AlignVCenter, "KAVRON");
    return img;
}

// The weld on a plain ground of `width` x `height` pixels, drawn into the box `weld`.
QImage weld_on(int width, int height, QColor ground, const QRectF& weld) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(ground);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw_weld(p, weld);
    return img;
}

QImage icon(bool child) {
    return weld_on(32, 32, child ? QColor(255, 255, 255) : QColor(32, 52, 92), QRectF(3, 2, 26, 28));
}

// The picture of the geometry page's second layout: the weld on white, as the page's own sketch of
// what the page edits.
QImage geometry_page_picture() {
    return weld_on(70, 58, QColor(255, 255, 255), QRectF(4, 2, 62, 54));
}

// The picture beside the input wizard's steps: the weld on white in the second layouts (234), on the
// dialog grey in the older ones (267).
QImage wizard_picture(bool second_layout) {
    return weld_on(90, 72, second_layout ? QColor(255, 255, 255) : QColor(212, 208, 200),
                   QRectF(6, 3, 78, 66));
}

QImage welcome_picture(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(32, 52, 92));
    g.setColorAt(1, QColor(12, 22, 44));
    p.fillRect(img.rect(), g);
    draw_weld(p, QRectF(width * 0.2, height * 0.08, width * 0.6, height * 0.84));
    return img;
}

bool save(const QImage& img, const std::filesystem::path& path) {
    if (img.save(QString::fromStdString(path.string()), "BMP")) return true;
    std::fprintf(stderr, "kv_make_pictures: cannot write %s\n", path.string().c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_make_pictures <program folder>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const std::filesystem::path out = argv[1];
    const std::filesystem::path pictures = out / "resources" / "pictures";
    std::error_code ec;
    std::filesystem::create_directories(pictures, ec);
    bool ok = save(banner(), out / "Kavrons.dll");
    ok = save(background(), out / "Kavrona.dll") && ok;
    ok = save(icon(false), pictures / "frame_icon.bmp") && ok;
    ok = save(icon(true), pictures / "child_icon.bmp") && ok;
    ok = save(welcome_picture(160, 120), pictures / "welcome_232.bmp") && ok;
    ok = save(welcome_picture(128, 96), pictures / "welcome_266.bmp") && ok;
    ok = save(geometry_page_picture(), pictures / "geometry_page.bmp") && ok;
    ok = save(wizard_picture(true), pictures / "wizard_234.bmp") && ok;
    ok = save(wizard_picture(false), pictures / "wizard_267.bmp") && ok;
    return ok ? 0 : 1;
}
