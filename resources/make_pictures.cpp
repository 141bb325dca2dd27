// Draws the program's pictures: the banner (Kavrons.dll) and the background (Kavrona.dll, 800 x 352)
// into the program folder, and the pictures and icons of the dialogs into its resources.
// Usage: kv_make_pictures <program folder>. All are Windows bitmaps, whatever their extension.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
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

// Pictures 267 and 234, shown beside the input wizard's steps, in the Inserting dialog and in Clean Disk
// Space: the weld on the dialog grey in the older layouts (267), on white in the second ones (234).
QImage emblem_picture(bool second_layout) {
    return weld_on(90, 72, second_layout ? QColor(255, 255, 255) : QColor(212, 208, 200),
                   QRectF(6, 3, 78, 66));
}

// The tip-face calculator's sketch: an electrode cap whose rounded face of curvature R is cut flat at
// the face radius r, the cut height h marked. The second layout draws it on a light ground.
QImage tip_face_picture(bool second) {
    QImage img(152, 134, QImage::Format_RGB32);
    img.fill(second ? QColor(236, 242, 250) : QColor(255, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(76, 150); // the centre of the face's circle, below the picture
    const double R = 110, r = 40;  // pixels
    const double cut = centre.y() - std::sqrt(R * R - r * r); // the flat face's height
    QPainterPath cap;
    cap.moveTo(30, 128);
    cap.lineTo(30, 70);
    cap.lineTo(76 - r, cut);
    cap.lineTo(76 + r, cut);
    cap.lineTo(122, 70);
    cap.lineTo(122, 128);
    cap.closeSubpath();
    p.fillPath(cap, QColor(205, 127, 50));
    p.setPen(QPen(QColor(90, 50, 20), 1.5));
    p.drawPath(cap);
    p.setPen(QPen(QColor(32, 52, 92), 1, Qt::DashLine));
    p.drawArc(QRectF(centre.x() - R, centre.y() - R, 2 * R, 2 * R), 60 * 16, 60 * 16);
    p.drawLine(centre, QPointF(centre.x() + R * std::cos(1.25), centre.y() - R * std::sin(1.25)));
    p.setPen(QPen(QColor(200, 0, 0), 1.5));
    p.drawLine(QPointF(76, cut - 4), QPointF(76 + r, cut - 4));
    p.drawLine(QPointF(130, centre.y() - R), QPointF(130, cut));
    p.setFont(QFont("Liberation Sans", 10, QFont::Bold));
    p.drawText(QPointF(86, cut - 8), "r");
    p.drawText(QPointF(134, (centre.y() - R + cut) / 2 + 5), "h");
    p.setPen(QColor(32, 52, 92));
    p.drawText(QPointF(centre.x() + 0.5 * R * std::cos(1.25) + 6, centre.y() - 0.5 * R * std::sin(1.25)),
               "R");
    return img;
}

// The five end faces of the end-face dialog side by side in section: flat, ball, cylinder, cone and
// wedge, each on its bulk thickness.
QImage end_faces_picture() {
    QImage img(250, 64, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor steel(170, 178, 190), edge(60, 68, 80);
    p.setPen(QPen(edge, 1));
    for (int i = 0; i < 5; ++i) {
        const double x = 6 + i * 49.0, w = 40, base = 44, bulk = 10;
        p.setBrush(steel);
        p.drawRect(QRectF(x, base, w, bulk));
        QPainterPath face;
        switch (i) {
        case 1: // ball
            face.moveTo(x, base);
            face.arcTo(QRectF(x, base - 20, w, 40), 180, -180);
            break;
        case 2: // cylinder
            face.addRect(QRectF(x + 4, base - 18, w - 8, 18));
            break;
        case 3: // cone
            face.moveTo(x, base);
            face.lineTo(x + 12, base - 20);
            face.lineTo(x + w - 12, base - 20);
            face.lineTo(x + w, base);
            break;
        case 4: // wedge
            face.moveTo(x, base);
            face.lineTo(x + w / 2, base - 22);
            face.lineTo(x + w, base);
            break;
        default:
            break;
        }
        if (!face.isEmpty()) p.drawPath(face);
    }
    return img;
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
    ok = save(emblem_picture(true), pictures / "picture_234.bmp") && ok;
    ok = save(emblem_picture(false), pictures / "picture_267.bmp") && ok;
    ok = save(end_faces_picture(), pictures / "end_faces.bmp") && ok;
    ok = save(tip_face_picture(false), pictures / "tip_face_204.bmp") && ok;
    ok = save(tip_face_picture(true), pictures / "tip_face_242.bmp") && ok;
    return ok ? 0 : 1;
}
