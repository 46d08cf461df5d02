/*
 * Lays out a fixed window of sample controls and forces them into chosen looks, so idle, hovered,
 * pressed and checked variants stand side by side. The constructor loads the background pictures,
 * InitUI creates the controls through the Build methods, and DrawWindow paints the background and
 * then the controls. A sample is built as a unique_ptr, loaded with its pictures, put into its
 * look by a setter or a simulated mouse event, and then handed to a numbered control list, after
 * which the local pointer is empty. Radio choice, profile tab and DPI mask live in SharedSkinState
 * instead, so they affect controls through shared values. Failed picture loads are collected in
 * m_missing and do not stop the build.
 */
#include "GallerySheet.h"

#include "macro/MacroLibraryTree.h"
#include "macro_ui/MacroListControls.h"
#include "settings/Language.h"
#include "skin/ButtonControls.h"
#include "skin/ScrollBar.h"
#include "skin/SkinGeometry.h"
#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

#include <QPainter>

namespace gm {

namespace {

// Takes the four edges, not a width and height, in unscaled layout units. S(36, 48, 186, 68) is
// therefore a box of 150 by 20 before UiScale is applied.
SkinRect S(int l, int t, int r, int b) {
    return geometry::ScaledRect({l, t, r, b}, UiScale);
}

// Puts a control into the look of a state: 1 hovered, 2 pressed.
void Hover(CControlBase& c) {
    // The event goes straight to the control, without the window routing it. The bounds come from
    // the control itself and are already scaled, so their centre lies inside it at any UiScale.
    c.OnMouseMove(0, c.GetBounds().ToQRect().center());
}

// The move comes first so that the control has already seen the pointer when the press arrives. No
// button release follows, which leaves the control held down.
void Press(CControlBase& c) {
    Hover(c);
    c.OnLButtonDown(1, c.GetBounds().ToQRect().center());
}

// Checks the radio button as a click on it would.
void Choose(std::uint32_t radioId) {
    // This must be a reference: the assignment below has to reach the shared state, and a copy
    // would lose it. SelectRadio gets the old value, so successive calls build on each other's
    // result.
    std::uint32_t& selection = SharedSkinState().RadioSelection;
    selection = SelectRadio(selection, radioId);
}

} // namespace

CGallerySheetDlg::CGallerySheetDlg() {
    // The same 1127 by 740 is the source size of the frame picture in DrawWindow, so both places
    // must change together.
    SetWindowSize(geometry::Scaled(1127, UiScale), geometry::Scaled(740, UiScale));
    // The frame file is loaded in two ways. Need records the result of this call, while m_frame
    // below keeps the picture that DrawWindow stretches.
    Need(LoadFrameFromResource(QStringLiteral("resources/364.png")),
         QStringLiteral("resources/364.png"));
    m_frame = LoadSkinImage(QStringLiteral("resources/364.png"));
    m_panel = LoadSkinImage(QStringLiteral("Frame_Lighting_Setting.bmp"));
    Need(m_panel != nullptr, QStringLiteral("Frame_Lighting_Setting.bmp"));
}

// Members are destroyed after this body but before the CDlgBase part. Controls still held by the
// base would therefore outlive m_library and m_macro, to which the tree and the step list were
// given raw pointers. The destructor is also defined here because the header only forward-declares
// the types of those two unique_ptr members.
CGallerySheetDlg::~CGallerySheetDlg() {
    // The lists point into these; drop the controls first.
    for (int list = 1; list <= kControlListCount; ++list) {
        // List numbers start at 1, so the loop has to include kControlListCount itself.
        ClearControlList(list);
    }
}

// Appends the name and carries on, so the rest of the sheet is still built. Names are not checked
// for duplicates: if the button2 pictures fail, the loop over three buttons adds "button2" three
// times. Some callers pass a short group name instead of a file name.
void CGallerySheetDlg::Need(bool loaded, const QString& what) {
    if (!loaded) {
        m_missing << what;
    }
}

// Returns 0 for any message and ignores the arguments, so the ids given to the controls trigger no
// action in this window.
std::intptr_t CGallerySheetDlg::OnMessage(std::uint32_t, std::intptr_t, std::intptr_t) {
    return 0; // the sheet only shows the controls
}

// Paints from back to front: plain fill, frame picture, panels, controls. Moving a step earlier or
// later would let one layer cover another.
void CGallerySheetDlg::DrawWindow(QPainter& p, const SkinRect& client) {
    const double s = UiScale;
    // The fill lies under the frame picture, so client area that the picture leaves uncovered
    // still gets a matching colour.
    p.fillRect(client.ToQRect(), FromColorRef(FrameAverageColour()));
    // The first rectangle is the source in picture pixels and stays unscaled; the second is the
    // target in window pixels.
    DrawImageStretched(p, m_frame, QRect(0, 0, 1127, 740),
                       QRect(0, 0, geometry::Scaled(1127, s), geometry::Scaled(740, s)));
    // Panels behind the groups, as the main window lays them out.
    for (const SkinRect& panel : {S(190, 238, 1110, 428), S(190, 438, 1110, 610)}) {
        // One 230 by 82 source is stretched to both panels. Before scaling, the first target is
        // 920 by 190 and the second 920 by 172, so the width grows fourfold and the height a
        // little over twofold.
        DrawImageStretched(p, m_panel, QRect(0, 0, 230, 82), panel.ToQRect());
    }
    DrawControls(p, client);
}

// Places a row heading in the left column, 150 wide and 20 high before scaling. The samples of a
// row start at 200, to the right of the column's edge at 186. Headings go into list 1 even when
// their row's samples use another list.
void CGallerySheetDlg::Label(int top, const char16_t* text) {
    auto label =
        std::make_unique<CStaticText>(this, 1, S(36, top, 186, top + 20), 0xBEBEBE, 0, true, true);
    label->SetCaption(text);
    AddControl(1, std::move(label));
}

// The client rectangle is ignored because positions come from fixed numbers passed through S. Call
// this once per window: another run would replace m_library and m_macro while lists from the first
// run still point to the old objects.
void CGallerySheetDlg::InitUI(const SkinRect&) {
    auto title = std::make_unique<CStaticText>(this, 1, S(66, 4, 530, 26), 0xFFFFFF, 0, true, true);
    title->SetCaption(u"Gaming Mouse - control gallery");
    // The font height is scaled separately, since S only affects the bounds.
    title->SetFont(geometry::Scaled(18, UiScale), u"Tahoma");
    AddControl(1, std::move(title));
    BuildButtons();
    BuildDpiAndSliders();
    BuildListsAndGauges();
    BuildTabsAndRates();
}

// Fills list 1 with rows of button samples. In the loops the index selects both the position and
// the look, so changing a count or an order also means checking the conditions on i.
void CGallerySheetDlg::BuildButtons() {
    Label(48, u"Image buttons");
    const std::array<std::u16string, 3> states{u"Normal", u"Over", u"Down"};
    // The step of 90 with a width of 69 leaves gaps of 21: the left edges are 200, 290 and 380.
    for (int i = 0; i < 3; ++i) {
        auto b =
            std::make_unique<CImageButton>(this, 2010, S(200 + 90 * i, 48, 269 + 90 * i, 68),
                                           states[static_cast<std::size_t>(i)], true, true, false);
        Need(b->LoadImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png")),
             "button2");
        b->SetTextAlign(1);
        // The void() arm gives the conditional the same type in all branches and leaves the first
        // button idle. This has to happen before AddControl, because b is empty after the move.
        i == 1 ? Hover(*b) : i == 2 ? Press(*b) : void();
        AddControl(1, std::move(b));
    }
    // Two passes make an idle and a hovered copy of both window buttons. The exit copies start at
    // 480 and 505, the min copies at 540 and 565.
    for (int i = 0; i < 2; ++i) {
        auto exit = std::make_unique<CImageButton>(
            this, 2001, S(480 + 25 * i, 50, 495 + 25 * i, 65), u"", true, true, false);
        Need(exit->LoadImages(QStringLiteral("exit_nr.png"), QStringLiteral("exit_ov.png")),
             "exit");
        auto min = std::make_unique<CImageButton>(this, 2002, S(540 + 25 * i, 50, 555 + 25 * i, 65),
                                                  u"", true, true, false);
        Need(min->LoadImages(QStringLiteral("min_nr.png"), QStringLiteral("min_ov.png")), "min");
        if (i == 1) {
            Hover(*exit);
            Hover(*min);
        }
        AddControl(1, std::move(exit));
        AddControl(1, std::move(min));
    }
    auto wide = std::make_unique<CImageButton>(this, 2062, S(600, 46, 830, 71), u"Macro manager",
                                               true, true, false);
    Need(wide->LoadImages(QStringLiteral("button1_nr.png"), QStringLiteral("button1_ov.png")),
         "button1");
    wide->SetTextAlign(1);
    Hover(*wide);
    AddControl(1, std::move(wide));
    auto strip =
        std::make_unique<CImageButton>(this, 2063, S(850, 48, 1010, 70), u"", true, true, false);
    // This button takes its looks from a single picture file, where the LoadImages buttons around
    // it are given two.
    Need(strip->LoadStrip(QStringLiteral("resources/151.png")), "resources/151.png");
    Hover(*strip);
    AddControl(1, std::move(strip));
    auto add =
        std::make_unique<CImageButton>(this, 2071, S(1030, 48, 1076, 68), u"", true, true, false);
    Need(add->LoadImages(QStringLiteral("add_nr.png"), QStringLiteral("add_ov.png")), "add");
    AddControl(1, std::move(add));

    Label(86, u"Check buttons");
    for (int i = 0; i < 3; ++i) {
        auto check = std::make_unique<CCheckButton>(
            this, 2030, S(200 + 30 * i, 88, 215 + 30 * i, 103), u"", true, true, false);
        Need(check->LoadImages(QStringLiteral("check_nr.png"), QStringLiteral("check_ov.png"),
                               QStringLiteral("check_dn.png")),
             "check");
        // Index 0 is explicitly unchecked, index 1 is only hovered, and index 2 is checked, since
        // the comparison i == 2 is passed on as the checked flag.
        i == 1 ? Hover(*check) : check->SetChecked(i == 2);
        AddControl(1, std::move(check));
    }
    for (int i = 0; i < 2; ++i) {
        auto header = std::make_unique<CCheckButton>(
            this, 3008, S(300 + 250 * i, 83, 530 + 250 * i, 108),
            i == 0 ? u"Collapsed section" : u"Expanded section", true, true, false);
        // The normal picture fills the first two slots and header2_ov the third, the slot that
        // holds check_dn in the row of check boxes. Hovering therefore brings in no picture of its
        // own.
        Need(header->LoadImages(QStringLiteral("header2_nr.png"), QStringLiteral("header2_nr.png"),
                                QStringLiteral("header2_ov.png")),
             "header2");
        header->SetTextAlign(1);
        header->SetChecked(i == 1);
        AddControl(1, std::move(header));
    }
    for (int i = 0; i < 2; ++i) {
        auto record = std::make_unique<CCheckButton>(
            this, 2018, S(820 + 100 * i, 86, 910 + 100 * i, 104), u"", true, true, false);
        Need(record->LoadImages(QStringLiteral("macro_record_nr.png"),
                                QStringLiteral("macro_record_nr.png"),
                                QStringLiteral("macro_record_dn.png")),
             "macro_record");
        // The two texts belong to the two checked states, which is why the caption passed to the
        // constructor is empty.
        record->SetStateTexts(u"Record", u"Stop");
        record->SetTextAlign(1);
        record->SetChecked(i == 1);
        AddControl(1, std::move(record));
    }

    Label(124, u"Radio buttons");
    // A radio button has no checked setter called here; its look follows from comparing ids with
    // the shared selection. Choosing 2010 makes the third sample the selected one.
    Choose(2010);
    // The first two samples share the unselected id 2009, so one can stay idle while the other is
    // hovered.
    const std::array<std::uint32_t, 3> radios{2009, 2009, 2010};
    for (int i = 0; i < 3; ++i) {
        auto radio = std::make_unique<CRadioButton>(this, radios[static_cast<std::size_t>(i)],
                                                    S(200 + 30 * i, 126, 215 + 30 * i, 141), u"",
                                                    true, true, false);
        Need(radio->LoadImages(QStringLiteral("radio_nr.png"), QStringLiteral("radio_ov.png"),
                               QStringLiteral("radio_dn.png")),
             "radio");
        if (i == 1) {
            Hover(*radio);
        }
        AddControl(1, std::move(radio));
    }
    // Starts from the selection left by Choose(2010). The up button, 3240, becomes the chosen one,
    // and the down button, 3250, is shown hovered.
    Choose(3240);
    auto up =
        std::make_unique<CRadioButton>(this, 3240, S(300, 124, 329, 142), u"", true, true, false);
    Need(up->LoadImages(QStringLiteral("up_nr.png"), QStringLiteral("up_ov.png"),
                        QStringLiteral("up_check.png")),
         "up");
    auto down =
        std::make_unique<CRadioButton>(this, 3250, S(339, 124, 368, 142), u"", true, true, false);
    Need(down->LoadImages(QStringLiteral("down_nr.png"), QStringLiteral("down_ov.png"),
                          QStringLiteral("down_check.png")),
         "down");
    Hover(*down);
    AddControl(1, std::move(up));
    AddControl(1, std::move(down));

    Label(164, u"Combo buttons");
    const std::array<const char16_t*, 4> comboTexts{u"Left click", u"Right click", u"Middle click",
                                                    u""};
    // The four samples are idle, hovered, open and disabled, in that order. The last one also has
    // an empty value text. They are 162 wide at a step of 175, which leaves gaps of 13.
    for (int i = 0; i < 4; ++i) {
        auto combo = std::make_unique<CComboButton>(this, static_cast<std::uint32_t>(2013 + i),
                                                    S(200 + 175 * i, 164, 362 + 175 * i, 185), 1028,
                                                    true, true, false);
        Need(combo->LoadImages(QStringLiteral("combo2_nr.png"), QStringLiteral("combo2_ov.png")),
             "combo2");
        combo->SetValueText(comboTexts[static_cast<std::size_t>(i)]);
        combo->SetTextAlign(1);
        if (i == 1) {
            Hover(*combo);
        } else if (i == 2) {
            combo->SetOpen(true);
        } else if (i == 3) {
            combo->SetShowDisable(true);
        }
        AddControl(1, std::move(combo));
    }
    auto effect =
        std::make_unique<CComboButton>(this, 3120, S(905, 162, 1094, 187), 1144, true, true, false);
    Need(effect->LoadImages(QStringLiteral("combo3_nr.png"), QStringLiteral("combo3_ov.png")),
         "combo3");
    effect->SetValueText(u"Breathing");
    effect->SetTextAlign(1);
    AddControl(1, std::move(effect));

    Label(200, u"Link and texts");
    auto link = std::make_unique<CLinkButton>(this, S(200, 200, 400, 218), u"www.example.com", true,
                                              true, false);
    link->SetFont(geometry::Scaled(18, UiScale), u"Tahoma");
    Hover(*link);
    AddControl(1, std::move(link));
    // The third sample is Chinese text, so a font without those glyphs shows up here.
    const std::array<std::pair<ColorRef, const char16_t*>, 3> texts{
        {{kTextGrey, u"Static text in grey"},
         {0x00FE9252, u"Title colour"},
         {0xBEBEBE, u"中文 字体 显示"}}};
    // The texts start at 420, 650 and 880 and are 220 wide, so the last one ends at 1100, inside
    // the 1127 wide window.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto text = std::make_unique<CStaticText>(
            this, 3021,
            S(420 + 230 * static_cast<int>(i), 200, 640 + 230 * static_cast<int>(i), 218),
            texts[i].first, 0, true, true);
        text->SetCaption(texts[i].second);
        AddControl(1, std::move(text));
    }
}

void CGallerySheetDlg::BuildDpiAndSliders() {
    const double s = UiScale;
    Label(240, u"DPI levels");
    // 0x1F has bits 0 to 4 set, which are the five levels ticked by SetChecked(k < 5) below. The
    // mask and that condition must be changed together.
    SharedSkinState().DpiLevelMask = 0x1F;
    // Each pass builds one column: bar, value button, check box and colour swatch from top to
    // bottom, moved right by 32 per column. The ids are a base plus k. The bases lie at least 10
    // apart, so eight columns do not run into the next range: the swatches end at 3277 and the
    // value buttons start at 3290.
    for (int k = 0; k < 8; ++k) {
        auto bar = std::make_unique<CDPIValueShowControl>(
            this, static_cast<std::uint32_t>(3300 + k), S(215 + 32 * k, 250, 222 + 32 * k, 382), 8,
            12, 12, true, true, false);
        Need(bar->LoadImages(QStringLiteral("mouse/dpi_bar_1.png"),
                             QStringLiteral("mouse/dpi_bar_2.png")),
             "dpi_bar");
        // Neighbouring bars differ by one level, from 0 in the first column to 7 in the last.
        bar->SetLevel(k);
        AddControl(2, std::move(bar));
        auto level = std::make_unique<CDPIRadioButton>(this, static_cast<std::uint32_t>(3290 + k),
                                                       S(206 + 32 * k, 387, 232 + 32 * k, 398), u"",
                                                       true, true, false);
        Need(level->LoadImages(QStringLiteral("dpi_value.png"), QStringLiteral("dpi_value.png"),
                               QStringLiteral("dpi_value.png")),
             "dpi_value");
        // Gives 8 in the first column, 16 in the second and 64 in the last.
        level->SetDpiValue(8 * (k + 1));
        level->SetFont(geometry::Scaled(11, s), u"Tahoma");
        AddControl(2, std::move(level));
        auto enable = std::make_unique<CCheckButton>(this, static_cast<std::uint32_t>(3260 + k),
                                                     S(213 + 32 * k, 401, 224 + 32 * k, 412), u"",
                                                     true, true, false);
        Need(enable->LoadImages(QStringLiteral("check_button_dpi_nr.png"),
                                QStringLiteral("check_button_dpi_ov.png"),
                                QStringLiteral("check_button_dpi_dn.png")),
             "check_button_dpi");
        enable->SetChecked(k < 5);
        AddControl(2, std::move(enable));
        static constexpr std::array<ColorRef, 8> kColours{0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                                          0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x0080FF};
        // The constructor takes two rectangles and gets the same one twice; the shared variable
        // keeps them equal.
        const SkinRect swatch = S(206 + 32 * k, 415, 232 + 32 * k, 427);
        auto colour = std::make_unique<CColorSelectButton>(
            this, static_cast<std::uint32_t>(3270 + k), swatch, swatch, true, true, false);
        colour->SetColour(kColours[static_cast<std::size_t>(k)]);
        AddControl(2, std::move(colour));
    }

    // Unlike Label, this takes a free position and adds to list 3. It captures this because both
    // the control's parent and AddControl need the dialog.
    auto caption = [this](int l, int t, const char16_t* text) {
        auto c = std::make_unique<CStaticText>(this, 3161, S(l, t, l + 240, t + 18), kTextGrey, 0,
                                               true, true);
        c->SetCaption(text);
        AddControl(3, std::move(c));
    };
    caption(490, 244, u"Slider: idle, hovered");
    for (int i = 0; i < 2; ++i) {
        // The track is centred on the slider: it is 3 high and starts 5 below the top of a slider
        // 13 high. For top 268, the track covers 273 to 276 inside 268 to 281. The long slider
        // below repeats these heights as plain numbers.
        const int top = 268 + 30 * i;
        auto track =
            std::make_unique<CStaticImage>(this, 3191, S(490, top + 5, 635, top + 8), true, true);
        Need(track->LoadImage(QStringLiteral("Slider_bar.png")), "Slider_bar");
        AddControl(3, std::move(track));
        auto slider = std::make_unique<CSliderControl>(this, 3220, S(490, top, 635, top + 13), 4, 6,
                                                       7, true, true, false);
        Need(slider->LoadThumb(QStringLiteral("Slider_Circle.png")), "Slider_Circle");
        // The argument is the index of a stop, not a pixel position. The idle slider stands at
        // index 1 and the hovered one at 3, so their thumbs are in different places.
        slider->SetStopIndex(i == 0 ? 1 : 3);
        if (i == 1) {
            Hover(*slider);
        }
        AddControl(3, std::move(slider));
    }
    auto longTrack = std::make_unique<CStaticImage>(this, 3139, S(660, 273, 845, 276), true, true);
    Need(longTrack->LoadImage(QStringLiteral("Slider_bar2.png")), "Slider_bar2");
    AddControl(3, std::move(longTrack));
    auto longSlider = std::make_unique<CSliderControl>(this, 2043, S(660, 268, 845, 281), 11, 6, 7,
                                                       true, true, false);
    Need(longSlider->LoadThumb(QStringLiteral("Slider_Circle.png")), "Slider_Circle");
    longSlider->SetStopIndex(5);
    AddControl(3, std::move(longSlider));

    caption(490, 326, u"Colour slots");
    static constexpr std::array<ColorRef, 8> kSlotColours{0x3535DE, 0x35DE35, 0xDEA035, 0x35DEDE,
                                                          0xDE35DE, 0xDEDE35, 0xE0E0E0, 0x2080FF};
    // Slot 2 is checked and slot 5 hovered; the other six stay idle. Different slots are used so
    // that the two effects do not overlap.
    for (int k = 0; k < 8; ++k) {
        auto slot = std::make_unique<CColorSelectCheckButton>(
            this, static_cast<std::uint32_t>(3180 + k), S(490 + 26 * k, 348, 511 + 26 * k, 368),
            u"", true, true, false);
        Need(slot->LoadImages(QStringLiteral("color_select_nr.png"),
                              QStringLiteral("color_select_check.png")),
             "color_select");
        slot->SetColour(kSlotColours[static_cast<std::size_t>(k)]);
        slot->SetChecked(k == 2);
        if (k == 5) {
            Hover(*slot);
        }
        AddControl(3, std::move(slot));
    }
}

// Fills list 4. The library and the macro are members and not locals because the list controls
// receive plain pointers to them and need them after this method returns.
void CGallerySheetDlg::BuildListsAndGauges() {
    Label(440, u"Lists, battery, power");
    m_library = std::make_unique<MacroLibraryTree>();
    // The create calls share this one variable. It is set again wherever the next item must not
    // depend on the value left from the call before.
    MacroSelection selection;
    m_library->CreateFolderItem(u"Shooters", selection);
    m_library->CreateMacroItem(u"Burst fire", selection);
    // Selects the first folder, Shooters, as the place for the next macro.
    selection = MacroItemLocation::At(0);
    m_library->CreateMacroItem(u"Reload cancel", selection);
    // Clears the selection so that Office is not created relative to the first folder. The second
    // reset below does the same for the macro that follows Office.
    selection = MacroSelection::None();
    m_library->CreateFolderItem(u"Office", selection);
    selection = MacroSelection::None();
    m_library->CreateMacroItem(u"Copy and paste", selection);
    m_library->SetFolderOpen(MacroItemLocation::At(0), true);

    // Both lists are eight whole rows high, so no row is cut at the bottom.
    auto tree = std::make_unique<CEditShowList>(this, S(200, 448, 343, 608), true, true, false);
    Need(tree->LoadImages(), "foldr");
    // The tree gets a plain pointer and ownership stays with m_library, so the tree must be
    // removed before the library is destroyed.
    tree->SetLibrary(m_library.get());
    tree->SetSelectedRow(1);
    AddControl(4, std::move(tree));
    auto treeBar =
        std::make_unique<CVScrollBar>(this, 2016, S(345, 448, 363, 608), true, true, false);
    Need(treeBar->LoadImages(), "resources/188.png, resources/187.png");
    // Position 0 with eight of eight rows visible leaves nothing to scroll. The list is 160 high
    // before scaling, which makes a row 20.
    treeBar->SetScrollInfo(0, 8, 8);
    AddControl(4, std::move(treeBar));

    m_macro = std::make_unique<MacroKey>();
    const std::array<MacroAction, 9> actions{{{0x41, 0x00, 0, 0},
                                              {3, 0x00, 0x00, 0x32},
                                              {0x41, 0x80, 0, 0},
                                              {0xE0, 0x00, 0, 0},
                                              {0xE0, 0x80, 0, 0},
                                              {0xE5, 0, 0, 0xFB},
                                              {0xE6, 0, 0, 0x0A},
                                              {0xE7, 0, 0, 0x01},
                                              {3, 0x00, 0x01, 0xF4}}};
    // The count has to be set along with the entries, as it tells how much of the macro's array is
    // in use. It comes from the local array, so adding a step updates it.
    m_macro->actionCount = static_cast<std::uint32_t>(actions.size());
    // std::copy does not check the target's size, so the macro's array must have room for all the
    // entries above.
    std::copy(actions.begin(), actions.end(), m_macro->actions.begin());
    auto steps = std::make_unique<CImageShowList>(this, S(380, 448, 523, 608), true, true, false);
    Need(steps->LoadImages(), "macro_time/up/down");
    // The macro is attached after it has been filled, so the list sees complete data. Ownership
    // stays with m_macro.
    steps->SetMacro(m_macro.get());
    steps->SetSelectedRow(2);
    AddControl(4, std::move(steps));
    auto stepsBar =
        std::make_unique<CVScrollBar>(this, 2021, S(525, 448, 543, 608), true, true, false);
    Need(stepsBar->LoadImages(), "scroll arrows");
    // Nine steps with eight visible rows leave one row to scroll, unlike the tree's bar. The 9 is
    // written out and must follow the number of entries in actions.
    stepsBar->SetScrollInfo(0, 8, 9);
    Hover(*stepsBar);
    AddControl(4, std::move(stepsBar));

    struct BatteryCase {
        int mode;
        int level;
    };
    // Covers a full, a partly drained and an empty battery, then a charging one at level 0. The
    // last two share a level, so they differ by mode alone.
    const std::array<BatteryCase, 4> batteries{{{CBattery::Discharging, 100},
                                                {CBattery::Discharging, 35},
                                                {CBattery::Discharging, 0},
                                                {CBattery::Charging, 0}}};
    for (std::size_t i = 0; i < batteries.size(); ++i) {
        // The left edges are 570, 610, 650 and 690, with gaps of 10 between batteries 30 wide.
        const int left = 570 + 40 * static_cast<int>(i);
        auto battery = std::make_unique<CBattery>(this, S(left, 452, left + 30, 513), true, true);
        Need(battery->LoadImages(
                 QStringLiteral("battery_full.png"), QStringLiteral("battery_empty.png"),
                 QStringLiteral("battery_charging.png"), QStringLiteral("battery_lighting.png")),
             "battery");
        battery->SetMode(batteries[i].mode);
        battery->SetLevel(static_cast<std::uint8_t>(batteries[i].level));
        AddControl(4, std::move(battery));
    }
    // The ranges are fixed captions and are not read from CBattery. By these ranges the sample at
    // 35 belongs to the middle entry.
    const std::array<std::pair<QString, const char16_t*>, 3> legend{
        {{QStringLiteral("battery_green.png"), u"Over 60%"},
         {QStringLiteral("battery_orange.png"), u"20% to 60%"},
         {QStringLiteral("battery_red.png"), u"Under 20%"}}};
    for (std::size_t i = 0; i < legend.size(); ++i) {
        // Rows start at 530, 552 and 574. The dot is 8 high and starts 5 below the row's top,
        // which centres it on the text, 18 high.
        const int top = 530 + 22 * static_cast<int>(i);
        auto dot =
            std::make_unique<CStaticImage>(this, 3401, S(572, top + 5, 580, top + 13), true, true);
        Need(dot->LoadImage(legend[i].first), legend[i].first);
        AddControl(4, std::move(dot));
        auto text = std::make_unique<CStaticText>(this, 3402, S(588, top, 740, top + 18), kTextGrey,
                                                  0, true, true);
        text->SetCaption(legend[i].second);
        AddControl(4, std::move(text));
    }
    for (int i = 0; i < 2; ++i) {
        auto fan = std::make_unique<CPowerManageButton>(
            this, S(780 + 160 * i, 460, 920 + 160 * i, 544), true, true, false);
        Need(fan->LoadImages(), "power_manage");
        // The values 6 and 10 are repeated by hand in the captions below, so a change here needs
        // the same change there.
        fan->SetPowerValue(i == 0 ? 6 : 10);
        AddControl(4, std::move(fan));
        auto text = std::make_unique<CStaticText>(
            this, 3407, S(780 + 160 * i, 550, 920 + 160 * i, 568), kTextGrey, 1, true, true);
        text->SetCaption(i == 0 ? u"Sleep after 6 min" : u"Sleep after 10 min");
        AddControl(4, std::move(text));
    }
}

void CGallerySheetDlg::BuildTabsAndRates() {
    Label(630, u"Profile tabs");
    // Tabs have no selection setter called here; the shared index 0 marks the first tab as
    // current. The third is hovered below, so the two looks fall on different tabs.
    SharedSkinState().ProfileTabIndex = 0;
    const std::array<const char16_t*, 5> names{u"Default", u"FPS", u"MOBA", u"Office", u"Travel"};
    for (int k = 0; k < 5; ++k) {
        auto tab = std::make_unique<CTabControl>(
            this, static_cast<std::uint32_t>(2049 + k), S(200 + 166 * k, 630, 362 + 166 * k, 651),
            names[static_cast<std::size_t>(k)], 1, true, true, false);
        Need(tab->LoadImages(
                 QStringLiteral("profile_slot_nr.png"), QStringLiteral("profile_slot_ov.png"),
                 QStringLiteral("profile_slot_nr2.png"), QStringLiteral("profile_slot_ov2.png")),
             "profile_slot");
        if (k == 2) {
            Hover(*tab);
        }
        AddControl(1, std::move(tab));
    }

    // Makes the 1000hz button the chosen one before the four rate buttons are created.
    Choose(3033);
    // Describes one rate button: its id, its offset from the corner at 950, 250, and its two
    // pictures.
    struct Rate {
        std::uint32_t id;
        int dx, dy;
        QString normal, down;
    };
    // Ids do not follow the positions: 3033 is at the top right, 3031 at the bottom left and 3032
    // at the bottom right. The offset of 72 equals the button size, so the four meet edge to edge
    // in a square from 950, 250 to 1094, 394.
    const std::array<Rate, 4> rates{
        {{3030, 0, 0, QStringLiteral("125hz_nr.png"), QStringLiteral("125hz_dn.png")},
         {3033, 72, 0, QStringLiteral("1000hz_nr.png"), QStringLiteral("1000hz_dn.png")},
         {3031, 0, 72, QStringLiteral("250hz_nr.png"), QStringLiteral("250hz_dn.png")},
         {3032, 72, 72, QStringLiteral("500hz_nr.png"), QStringLiteral("500hz_dn.png")}}};
    for (const Rate& r : rates) {
        auto radio = std::make_unique<CRadioButton>(
            this, r.id, S(950 + r.dx, 250 + r.dy, 1022 + r.dx, 322 + r.dy), u"", true, true, false);
        // The down picture fills both the second and the third slot, so the hovered 250hz button
        // uses the same kind of picture as the chosen 1000hz one. The normal picture's name stands
        // for the whole set if loading fails.
        Need(radio->LoadImages(r.normal, r.down, r.down), r.normal);
        if (r.id == 3031) {
            Hover(*radio);
        }
        AddControl(5, std::move(radio));
    }
}

} // namespace gm
