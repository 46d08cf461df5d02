#pragma once

// The drawing functions behind the image table, grouped by the kind of picture.

#include "SkinStyle.h"

#include <QRect>

class QPainter;

namespace gm::skinimages {

// Buttons, fields and list rows.
void PaintTitleClose(QPainter& p, const QRect& r, Look look);
void PaintTitleMinimise(QPainter& p, const QRect& r, Look look);
void PaintPushButton(QPainter& p, const QRect& r, Look look);
void PaintAddButton(QPainter& p, const QRect& r, Look look);
void PaintSectionHeader(QPainter& p, const QRect& r, Look look, bool collapsible);
void PaintCheckBox(QPainter& p, const QRect& r, Look look);
void PaintRadio(QPainter& p, const QRect& r, Look look);
void PaintCombo(QPainter& p, const QRect& r, Look look);
void PaintMenuRow(QPainter& p, const QRect& r, Look look, bool submenu);
void PaintSliderTrack(QPainter& p, const QRect& r);
void PaintSliderThumb(QPainter& p, const QRect& r);
void PaintProfileTab(QPainter& p, const QRect& r, Look look, bool selected);
void PaintColourSlot(QPainter& p, const QRect& r, bool checked);
void PaintDirectionButton(QPainter& p, const QRect& r, Look look, Direction direction);
void PaintDpiValuePlate(QPainter& p, const QRect& r);
void PaintRecordButton(QPainter& p, const QRect& r, Look look);
// Three state pictures side by side: normal, over, down.
void PaintScrollArrowStrip(QPainter& p, const QRect& r, Direction direction);
void PaintPopupStrip(QPainter& p, const QRect& r);

// Gauges: DPI bars, battery, power fan, report rate.
void PaintDpiBarTrack(QPainter& p, const QRect& r);
void PaintDpiBarFill(QPainter& p, const QRect& r);
enum class BatteryPicture { Empty, Full, Charging, Bolt };
// The gauge inside the battery covers rows 7 to 56, the rows the toolkit fills.
inline constexpr int kBatteryGaugeTop = 7;
inline constexpr int kBatteryGaugeHeight = 50;
void PaintBattery(QPainter& p, const QRect& r, BatteryPicture picture);
void PaintLegendDot(QPainter& p, const QRect& r, const QColor& colour);
void PaintPowerFan(QPainter& p, const QRect& r, int minutes);
// The four rate buttons are the quarters of one dial around the rate text.
enum class Quarter { TopLeft, TopRight, BottomLeft, BottomRight };
void PaintReportRate(QPainter& p, const QRect& r, Quarter quarter, int hertz, Look look);

// Pictures and icons.
void PaintMousePicture(QPainter& p, const QRect& r);
void PaintSerialNumber(QPainter& p, const QRect& r, int number);
void PaintFolder(QPainter& p, const QRect& r, bool open);
void PaintMacroPause(QPainter& p, const QRect& r);
void PaintMacroKey(QPainter& p, const QRect& r, bool release);
void PaintAppIcon(QPainter& p, const QRect& r);

// Window frames.
void PaintMainFrame(QPainter& p, const QRect& r);
void PaintSectionPanel(QPainter& p, const QRect& r);
void PaintCommonFrame(QPainter& p, const QRect& r);
void PaintWarningFrame(QPainter& p, const QRect& r);
void PaintProgressFrame(QPainter& p, const QRect& r, bool filled);
void PaintMacroManagerFrame(QPainter& p, const QRect& r);
// The palette's two colour fields, in frame coordinates; every pixel inside
// them is a pickable colour, everything around them is kPaletteBackground.
inline const QRect kPaletteSpectrum{18, 26, 204, 244};
inline const QRect kPaletteSwatches{244, 26, 229, 164};
inline const QRect kPalettePreview{245, 212, 58, 58};
inline constexpr unsigned kPaletteBackground = 0x0f0f0f;
void PaintColourPalette(QPainter& p, const QRect& r);

} // namespace gm::skinimages
