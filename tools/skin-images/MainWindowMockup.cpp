/*
 * Composes a still picture of the whole main window from the rendered skin images and sample text.
 * A small helper holds the painter and the scale, so the layout code can work in unscaled window
 * coordinates. The page is built from back to front: background, section frames, then headers,
 * controls and text, and last one of two right-hand columns chosen by the variant. The values
 * shown are fixed samples, and controls appear in mixed states so that these can be compared on
 * one page.
 */
#include "SkinImageTable.h"

#include <QFont>
#include <QPainter>

namespace gm::skinimages {

namespace {

// Places skin images the way the main window does, for judging the whole look.
class Mockup {
public:
    // Keeps a reference to the painter, which must outlive this object. The font is set once here
    // and stays in force for the later Text() calls.
    Mockup(QPainter& painter, double scale) : m_p(painter), m_s(scale) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(static_cast<int>(12 * scale));
        m_p.setFont(font);
    }

    // Scales both corners instead of the width, so rectangles that touch in the layout still touch
    // after rounding. At scale 1.5, x = 3 and w = 3 cover pixels 4 to 8, and the next rectangle at
    // x = 6 starts at pixel 9; scaling the width alone would leave a gap at 8. The - 1 is needed
    // because QRect's corner points are inclusive.
    QRect Scaled(int x, int y, int w, int h) const {
        return QRect(
            QPoint(static_cast<int>(x * m_s), static_cast<int>(y * m_s)),
            QPoint(static_cast<int>((x + w) * m_s) - 1, static_cast<int>((y + h) * m_s) - 1));
    }

    // Draws a skin image by its table name. A name missing from the table is skipped without a
    // message, so a misspelt one shows up just as a hole in the picture.
    void Image(const QString& name, int x, int y, int w = -1, int h = -1) {
        const SkinImageSpec* spec = FindSkinImage(name);
        if (!spec) {
            return;
        }
        // The image is rendered anew on each call. A negative width or height stands for the
        // image's own size, which is then scaled like any other layout length; given sizes stretch
        // the picture to fit.
        const QImage image = RenderSkinImage(*spec);
        m_p.drawImage(Scaled(x, y, w < 0 ? image.width() : w, h < 0 ? image.height() : h), image);
    }

    void Text(const QString& text, int x, int y, int w, int h,
              QColor colour = QColor(0xb4, 0xb4, 0xb4), int flags = Qt::AlignLeft) {
        // The pen colour stays on the shared painter afterwards, so code that draws lines between
        // calls has to set its own.
        m_p.setPen(colour);
        m_p.drawText(Scaled(x, y, w, h), flags | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }

private:
    QPainter& m_p;
    double m_s;
};

// Right column with the DPI and lighting sections open.
void PaintDpiAndLighting(Mockup& m, QPainter& painter) {
    const QColor yellow(0xff, 0xff, 0x00);
    // A header is 25 px high, an open section's frame follows directly, and 5 px separate the
    // sections. The first frame runs from 62 for 196 px to 258, so the next header is at 263;
    // closed headers follow each other every 30 px. Changing a frame height means moving the tops
    // after it.
    const int headerTops[] = {37, 263, 473, 503, 533};
    const char* headers[] = {"DPI", "Lighting", "Report rate", "Debounce", "Pointer"};
    for (int i = 0; i < 5; ++i) {
        m.Image(i < 2 ? "header_ov.png" : "header_nr.png", 846, headerTops[i]);
        m.Text(headers[i], 846, headerTops[i], 262, 25, i < 2 ? yellow : QColor(0xb4, 0xb4, 0xb4),
               Qt::AlignHCenter);
    }
    m.Image("Frame_Lighting_Setting.bmp", 846, 62, 262, 196);
    m.Image("Frame_Lighting_Setting.bmp", 846, 288, 262, 180);
    const int levels[] = {8, 16, 24, 32, 48, 64, 80, 100};
    for (int k = 0; k < 8; ++k) {
        const int x = 861 + 32 * k;
        m.Image("mouse/dpi_bar_1.png", x, 75);
        // Integer arithmetic rounds the fill down: level 24 gives 31 of 132 px. Its top is then 75
        // + 132 - 31 = 176, so every bar ends on the same bottom line at 207.
        const int fill = 132 * levels[k] / 100;
        m.Image("mouse/dpi_bar_2.png", x, 75 + 132 - fill, 7, fill);
        m.Image("dpi_value.png", 852 + 32 * k, 212);
        // The sample levels are shown in steps of 50, so level 24 reads 1200. That is the column
        // with k == 2, picked out in red.
        m.Text(QString::number(levels[k] * 50), 852 + 32 * k, 212, 26, 11,
               k == 2 ? QColor(0xff, 0, 0) : QColor(0xb4, 0xb4, 0xb4), Qt::AlignHCenter);
        m.Image(k < 6 ? "check_button_dpi_dn.png" : "check_button_dpi_nr.png", 859 + 32 * k, 226);
        // Colour samples are plain fills rather than skin images, so they go to the painter
        // directly. Scaled() keeps them aligned with the images around them.
        painter.fillRect(m.Scaled(852 + 32 * k, 240, 26, 12), QColor::fromHsv(k * 45, 220, 255));
    }
    m.Image("combo3_nr.png", 886, 299);
    m.Text("Breathing", 886, 299, 170, 25, QColor(0xb4, 0xb4, 0xb4), Qt::AlignHCenter);
    m.Text("Speed", 888, 330, 90, 18);
    m.Image("Slider_bar.png", 888, 360);
    m.Image("Slider_Circle.png", 888 + 50 - 6, 355);
    m.Text("2", 1041, 352, 31, 18);
    m.Text("Colours", 888, 395, 210, 18);
    for (int k = 0; k < 8; ++k) {
        m.Image(k < 3 ? "color_select_check.png" : "color_select_nr.png", 888 + 26 * k, 422);
        // The fill is inset by 3 px and painted after the box image, which leaves the box border,
        // and with it the checked state, visible.
        const QRect swatch = m.Scaled(888 + 26 * k + 3, 425, 15, 14);
        painter.fillRect(swatch, QColor::fromHsv(k * 40, 230, 250));
    }
}

// Right column with the report rate and pointer sections open.
void PaintRateAndPointer(Mockup& m) {
    const QColor grey(0xb4, 0xb4, 0xb4);
    const QColor yellow(0xff, 0xff, 0x00);
    const int headerTops[] = {37, 67, 97, 307, 337};
    const char* headers[] = {"DPI", "Lighting", "Report rate", "Debounce", "Pointer"};
    for (int i = 0; i < 5; ++i) {
        // Sections 2 and 4, counted from zero, are the open ones here. Their frames start at 97 +
        // 25 = 122 and 337 + 25 = 362.
        const bool open = i == 2 || i == 4;
        m.Image(open ? "header_ov.png" : "header_nr.png", 846, headerTops[i]);
        m.Text(headers[i], 846, headerTops[i], 262, 25, open ? yellow : grey, Qt::AlignHCenter);
    }
    m.Image("Frame_Lighting_Setting.bmp", 846, 122, 262, 180);
    m.Image("Frame_Lighting_Setting.bmp", 846, 362, 262, 110);
    // The rate buttons are placed 72 px apart in both directions. Their quarters are painted
    // around a common corner, so this step must equal the image size for the ring to close without
    // a gap or overlap.
    m.Image("125hz_nr.png", 905, 142);
    m.Image("1000hz_dn.png", 977, 142);
    m.Image("250hz_nr.png", 905, 214);
    m.Image("500hz_nr.png", 977, 214);
    m.Text("1000Hz", 934, 205, 85, 18, grey, Qt::AlignHCenter);

    const int x = 866;
    // This is the top of the Pointer header; the rows below are offsets from it and move along
    // when it changes.
    const int top = 337;
    m.Text("Pointer speed", x, top + 32, 200, 18);
    m.Image("Slider_bar2.png", x, top + 61);
    m.Image("Slider_Circle.png", x + 92 - 6, top + 56);
    m.Text("6", x + 195, top + 54, 31, 17);
    m.Image("check_dn.png", x, top + 82, 11, 11);
    m.Text("Enhance precision", x + 16, top + 79, 200, 18, yellow);
    m.Text("Scrolling", x, top + 115, 200, 18);
    m.Image("radio_dn.png", x - 2, top + 146);
    m.Text("Lines", x + 20, top + 144, 200, 18);
    m.Image("radio_ov.png", x - 2, top + 193);
    m.Text("Pages", x + 20, top + 191, 200, 18, QColor(0xff, 0xff, 0xff));
    m.Image("Slider_bar2.png", x, top + 175);
    // The whole-number division puts the knob 3 * 172 / 9 = 57 px along, three of nine steps,
    // which goes with the 4 beside it when counting starts at 1.
    m.Image("Slider_Circle.png", x + 6 + 3 * 172 / 9 - 6, top + 170);
    m.Text("4", x + 195, top + 168, 31, 17);
}

} // namespace

// Builds the page at 1127 by 740 layout units times the scale, rounded down. Variant 0 opens the
// DPI and lighting sections; any other value opens report rate and pointer.
QImage RenderMainWindowMockup(double scale, int variant) {
    QImage page(static_cast<int>(1127 * scale), static_cast<int>(740 * scale),
                QImage::Format_RGB32);
    QPainter painter(&page);
    Mockup m(painter, scale);
    const QColor white(0xff, 0xff, 0xff);
    const QColor yellow(0xff, 0xff, 0x00);

    // A new QImage has undefined pixels and nothing here clears it, so the background has to be
    // the first thing drawn.
    m.Image("resources/364.png", 0, 0);
    for (auto [y, h] : {std::pair{62, 176}, {311, 43}, {423, 82}, {550, 146}}) {
        m.Image("Frame_Lighting_Setting.bmp", 36, y, 230, h);
    }
    m.Image("exit_nr.png", 1092, 12);
    m.Image("min_ov.png", 1072, 12);

    // Left column: button assignment.
    m.Image("header2_nr.png", 36, 37);
    m.Text("Button assignment", 36, 37, 230, 25, QColor(0xb4, 0xb4, 0xb4), Qt::AlignHCenter);
    const int tops[] = {81, 111, 140, 169, 198};
    const char* functions[] = {"Left click", "Right click", "Middle click", "Forward", "Back"};
    for (int i = 0; i < 5; ++i) {
        m.Image(QStringLiteral("mouse/serial_number%1.png").arg(i + 1), 52, tops[i] + 1);
        m.Image(i == 1 ? "combo2_ov.png" : "combo2_nr.png", 82, tops[i]);
        m.Text(functions[i], 82, tops[i], 141, 21, i == 1 ? white : QColor(0xb4, 0xb4, 0xb4),
               Qt::AlignHCenter);
    }
    m.Image("button1_nr.png", 36, 320);
    m.Text("Macro manager", 36, 320, 230, 25, QColor(0xb4, 0xb4, 0xb4), Qt::AlignHCenter);

    // Battery and power.
    m.Image("header2_nr.png", 36, 398);
    m.Text("Battery", 36, 398, 230, 25, QColor(0xb4, 0xb4, 0xb4), Qt::AlignHCenter);
    m.Image("battery_empty.png", 80, 433);
    // The overlay starts 25 px below the top of the empty battery, at 458, and is 36 px high. It
    // therefore ends at 494, level with the bottom of a 61 px picture placed at 433.
    m.Image("battery_full.png", 80, 433 + 7 + 18, 30, 61 - 25); // about 64 %
    m.Text("64%", 115, 480, 40, 18);
    const char* legend[][2] = {{"battery_green.png", "60% - 100%"},
                               {"battery_orange.png", "20% - 60%"},
                               {"battery_red.png", "0% - 20%"}};
    const int legendTops[] = {441, 462, 484};
    for (int i = 0; i < 3; ++i) {
        m.Image(legend[i][0], 165, legendTops[i]);
        m.Text(legend[i][1], 180, legendTops[i] - 2, 90, 12);
    }
    m.Image("header2_nr.png", 36, 525);
    m.Text("Power saving", 36, 525, 230, 25, QColor(0xb4, 0xb4, 0xb4), Qt::AlignHCenter);
    m.Image("power_manage_6min.png", 81, 550);
    m.Text("Sleep after 6 minutes", 36, 640, 230, 18, QColor(0xb4, 0xb4, 0xb4), Qt::AlignHCenter);
    m.Image("check_dn.png", 50, 658);
    m.Text("Lighting while moving", 70, 658, 200, 15, yellow);
    m.Image("check_nr.png", 50, 678);
    m.Text("Motion wake-up", 70, 678, 200, 15);

    // Middle: the mouse and the profile tabs.
    m.Image("mouse/mouse_nr.png", 457, 171);
    const char* profiles[] = {"Profile 1", "Profile 2", "Profile 3"};
    for (int k = 0; k < 3; ++k) {
        // The three tabs use three different images so that the states can be seen side by side.
        m.Image(k == 0   ? "profile_slot_nr2.png"
                : k == 1 ? "profile_slot_ov.png"
                         : "profile_slot_nr.png",
                300, 480 + 25 * k);
        m.Text(profiles[k], 300, 480 + 25 * k, 162, 21, QColor(0xb4, 0xb4, 0xb4), Qt::AlignHCenter);
    }
    // Three tabs at 25 px each take up 75 px, and the add button follows 3 px below.
    m.Image("add_nr.png", 300, 480 + 75 + 3);
    m.Text("www.example.com", 363, 660, 400, 18, QColor(0xb4, 0xb4, 0xb4), Qt::AlignHCenter);

    // Footer.
    m.Image("button2_ov.png", 36, 700);
    m.Text("Help", 36, 700, 69, 20, white, Qt::AlignHCenter);
    m.Text("Version:1.1.2", 150, 702, 210, 18);
    m.Image("button2_nr.png", 1040, 700);
    m.Text("Reset", 1040, 700, 69, 20, QColor(0xb4, 0xb4, 0xb4), Qt::AlignHCenter);

    if (variant == 0) {
        PaintDpiAndLighting(m, painter);
    } else {
        PaintRateAndPointer(m);
    }
    return page;
}

} // namespace gm::skinimages
