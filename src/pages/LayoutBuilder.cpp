/*
 * Creates skin controls for the window's sections from design-unit rectangles and picture names.
 * Each maker sets its control up completely and then hands it to the dialog under a list number;
 * the returned pointer is the one AddControl gives back, for further setup. Body controls are
 * placed by looking up their offset in a section's table and adding the top of that list's closed
 * header.
 */
#include "pages/LayoutBuilder.h"

#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/SkinGeometry.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

namespace gm::layout {

// Returns a pointer into the caller's table, valid only as long as that table. If an id occurs
// twice, the first entry wins.
const BodyOffset* FindOffset(std::span<const BodyOffset> body, std::uint32_t id) {
    for (const BodyOffset& o : body) {
        if (o.id == id) {
            return &o;
        }
    }
    return nullptr;
}

SkinRect Scaled(int l, int t, int r, int b) {
    return geometry::ScaledRect({l, t, r, b}, UiScale);
}

// The offset is added in design units and the finished rectangle is scaled once. An entry {40, 36,
// 189, 25} under a header at 100 spans 136 to 161 vertically before scaling.
SkinRect BodyRect(const BodyOffset& o, int headerTop) {
    const int left = kColumnX + o.dx;
    const int top = headerTop + o.dy;
    return Scaled(left, top, left + o.w, top + o.h);
}

int FontHeight(int design) {
    return geometry::Scaled(design, UiScale);
}

QString Name(const char* name) {
    return QString::fromLatin1(name);
}

// An id missing from the table gives an empty rectangle rather than an error, so a new control
// needs its table entry too.
SkinRect CLayoutBuilder::Body(int list, std::span<const BodyOffset> body, std::uint32_t id) {
    const BodyOffset* o = FindOffset(body, id);
    return o ? BodyRect(*o, ClosedHeaderTop(list)) : SkinRect{};
}

CImageButton* CLayoutBuilder::ImageButton(int list, std::uint32_t id, SkinRect rect,
                                          const Pictures& images, bool shown) {
    auto b = std::make_unique<CImageButton>(&m_dlg, id, rect, u"", true, shown, false);
    b->LoadImages(Name(images.normal), Name(images.over));
    b->SetTextAlign(kCentred);
    // The move empties the local pointer, so pictures and alignment have to be set before this
    // line.
    return m_dlg.AddControl(list, std::move(b));
}

CCheckButton* CLayoutBuilder::Check(int list, std::uint32_t id, SkinRect rect,
                                    const Pictures& images, bool locked, bool shown) {
    auto c = std::make_unique<CCheckButton>(&m_dlg, id, rect, u"", true, shown, locked);
    c->LoadImages(Name(images.normal), Name(images.over), Name(images.down));
    c->SetTextAlign(kCentred);
    return m_dlg.AddControl(list, std::move(c));
}

CRadioButton* CLayoutBuilder::Radio(int list, std::uint32_t id, SkinRect rect,
                                    const Pictures& images) {
    auto r = std::make_unique<CRadioButton>(&m_dlg, id, rect, u"", true, true, false);
    r->LoadImages(Name(images.normal), Name(images.over), Name(images.down));
    return m_dlg.AddControl(list, std::move(r));
}

CStaticText* CLayoutBuilder::Text(int list, std::uint32_t id, SkinRect rect, int align,
                                  std::u16string caption, int fontHeight) {
    auto t = std::make_unique<CStaticText>(&m_dlg, id, rect, kTextGrey, align, true, true);
    t->SetCaption(caption);
    // A height of 0 keeps the font the control was constructed with.
    if (fontHeight > 0) {
        t->SetFont(FontHeight(fontHeight), u"Tahoma");
    }
    return m_dlg.AddControl(list, std::move(t));
}

CStaticImage* CLayoutBuilder::Image(int list, std::uint32_t id, SkinRect rect, const QString& name,
                                    bool shown) {
    auto i = std::make_unique<CStaticImage>(&m_dlg, id, rect, true, shown);
    i->LoadImage(name);
    return m_dlg.AddControl(list, std::move(i));
}

CComboButton* CLayoutBuilder::Combo(int list, std::uint32_t id, SkinRect rect,
                                    std::uint32_t message, const Pictures& images, bool shown) {
    auto c = std::make_unique<CComboButton>(&m_dlg, id, rect, message, true, shown, false);
    c->LoadImages(Name(images.normal), Name(images.over));
    c->SetTextAlign(kCentred);
    return m_dlg.AddControl(list, std::move(c));
}

CSliderControl* CLayoutBuilder::Slider(int list, std::uint32_t id, SkinRect rect, int stops,
                                       int initialStop) {
    auto s = std::make_unique<CSliderControl>(&m_dlg, id, rect, stops, 6, 7, true, true, false);
    s->LoadThumb(QStringLiteral("Slider_Circle.png"));
    // The initial stop counts from 0, so with 4 stops a value of 1 selects the second.
    s->SetStopIndex(initialStop);
    return m_dlg.AddControl(list, std::move(s));
}

// Affects only controls already in the list, so it has to run after the section has added its own.
void CLayoutBuilder::HideList(int list) {
    for (const auto& c : m_dlg.ControlList(list)) {
        c->SetVisible(false);
    }
}

} // namespace gm::layout
