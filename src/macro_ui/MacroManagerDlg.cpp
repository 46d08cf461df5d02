// The macro manager's window: its controls and where they sit, its
// drawing, and how it ends, writing the library file.

#include "macro_ui/MacroManagerDlg.h"

#include "base/TextIds.h"
#include "keyhook/LayoutKeyNames.h"
#include "macro/MacroEvents.h"
#include "macro/MacroLibraryFile.h"
#include "macro_ui/ActionEditors.h"
#include "macro_ui/MacroListControls.h"
#include "macro_ui/MacroManagerParts.h"
#include "settings/Language.h"
#include "settings/SettingsStore.h"
#include "settings/UserData.h"
#include "skin/ButtonControls.h"
#include "skin/ComboPopups.h"
#include "skin/ScrollBar.h"
#include "skin/SkinFont.h"
#include "skin/SkinGeometry.h"
#include "skin/StaticControls.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>

namespace gm {

using macromanager::Design;

namespace {

// The layout is given in design units, and UiScale turns them into window pixels.
constexpr int kDesignWidth = 528;
constexpr int kDesignHeight = 365;
const QString kFrameName = QStringLiteral("Frame_Macro_Manager.bmp");

constexpr ColorRef kListBorder = 0x949494;
constexpr ColorRef kCaptionColour = kTextWhite;

} // namespace

// The library and the store are kept as references and must outlive the dialog. No controls are
// made here: the control pointers stay null until InitUI has run.
CMacroManagerDlg::CMacroManagerDlg(MacroLibraryTree& library, const SettingsStore& store,
                                   MacroManagerSeams seams, QWidget* parent)
    : CDlgBase(parent), m_library(library), m_store(store), m_seams(std::move(seams)) {
    SetWindowSize(geometry::Scaled(kDesignWidth, UiScale),
                  geometry::Scaled(kDesignHeight, UiScale));
    m_frame = LoadSkinImage(kFrameName);
}

CMacroManagerDlg::~CMacroManagerDlg() {
    // The hook calls into this dialog, so it stops before anything goes.
    m_hook.StopHook();
    CloseChoiceLists();
}

bool CMacroManagerDlg::OnInitDialog() {
    // Every folder starts closed and nothing is selected.
    CloseEveryFolder(m_library);
    m_selection = MacroSelection::None();
    // The actions show their keys by the names of the layout in use.
    ReadLayoutKeyNamesFromWindowSystem();
    CDlgBase::OnInitDialog();
    RegisterAsOpenDialog();
    Refresh();
    return true;
}

// Takes the rectangle in unscaled design units and scales it here. The two list captions are told
// from the other labels by their ids and drawn in white instead of grey.
void CMacroManagerDlg::AddLabel(std::uint32_t id, const SkinRect& design, int textIndex) {
    const bool caption = id == macroid::TreeCaption || id == macroid::ActionCaption;
    auto label = std::make_unique<CStaticText>(this, id, geometry::ScaledRect(design, UiScale),
                                               caption ? kCaptionColour : kTextGrey, 0, true, true);
    label->SetCaption(Text(textIndex));
    AddControl(1, std::move(label));
}

// With shown false the button still exists under its id but starts out hidden, as Import and
// Export do.
void CMacroManagerDlg::AddTextButton(std::uint32_t id, const SkinRect& design, int textIndex,
                                     bool shown) {
    auto button = std::make_unique<CImageButton>(this, id, geometry::ScaledRect(design, UiScale),
                                                 Text(textIndex), true, shown, false);
    button->LoadImages(QStringLiteral("button2_nr.png"), QStringLiteral("button2_ov.png"));
    button->SetTextAlign(1);
    AddControl(1, std::move(button));
}

// The option carries no text of its own; the wording beside it is a separate label, so moving one
// means moving the other.
void CMacroManagerDlg::AddLoopOption(std::uint32_t id, const SkinRect& design) {
    auto option = std::make_unique<CRadioButton>(this, id, geometry::ScaledRect(design, UiScale),
                                                 u"", true, true, false);
    option->LoadImages(QStringLiteral("radio_nr.png"), QStringLiteral("radio_ov.png"),
                       QStringLiteral("radio_dn.png"));
    AddControl(1, std::move(option));
}

void CMacroManagerDlg::InitUI(const SkinRect&) {
    // A second pass would add every control twice and leave the member pointers on the newer set,
    // so the flag is set before the first control is made.
    if (UiCreated()) {
        return;
    }
    SetUiCreated(true);

    AddLabel(macroid::TreeCaption, {24, 35, 124, 52}, textid::Macros);
    AddLabel(macroid::ActionCaption, {189, 35, 289, 52}, textid::ActionCaption);
    AddLabel(macroid::PauseLabel, {390, 84, 590, 102}, textid::PauseLabel);
    AddLabel(macroid::LoopLabelWhileHeld, {390, 113, 590, 130}, textid::LoopWhileHeld);
    AddLabel(macroid::LoopLabelToggle, {390, 141, 590, 158}, textid::LoopToggle);
    AddLabel(macroid::LoopLabelCount, {390, 169, 590, 186}, textid::LoopCount);
    AddLabel(macroid::InsertLabel, {370, 230, 470, 247}, textid::InsertLabel);

    auto close = std::make_unique<CImageButton>(this, macroid::Close, Design(505, 3, 520, 18), u"",
                                                true, true, false);
    close->LoadImages(QStringLiteral("exit_nr.png"), QStringLiteral("exit_ov.png"));
    AddControl(1, std::move(close));

    auto record = std::make_unique<CCheckButton>(this, macroid::Record, Design(370, 53, 460, 71),
                                                 Text(textid::Record), true, true, false);
    // The normal picture is passed for the hover state too, so the button looks the same under the
    // mouse and changes only when it is checked. The two state texts switch it between Record and
    // Stop.
    record->LoadImages(QStringLiteral("macro_record_nr.png"), QStringLiteral("macro_record_nr.png"),
                       QStringLiteral("macro_record_dn.png"));
    record->SetStateTexts(Text(textid::Record), Text(textid::Stop));
    record->SetTextAlign(1);
    // AddControl takes over the control and gives back a plain pointer. The members filled this
    // way do not own anything and must not be deleted.
    m_record = AddControl(1, std::move(record));

    auto pauses = std::make_unique<CCheckButton>(this, macroid::PauseBox, Design(370, 86, 381, 97),
                                                 u"", true, true, false);
    pauses->LoadImages(QStringLiteral("check_nr.png"), QStringLiteral("check_ov.png"),
                       QStringLiteral("check_dn.png"));
    m_pauseBox = AddControl(1, std::move(pauses));

    AddLoopOption(macroid::LoopWhileHeld, {368, 113, 383, 128});
    AddLoopOption(macroid::LoopToggle, {368, 141, 383, 156});
    AddLoopOption(macroid::LoopCount, {368, 169, 383, 184});

    // Clicking the selector sends InsertOpen to the dialog; the list itself is made anew each time
    // by OpenInsertList.
    auto selector =
        std::make_unique<CComboButton>(this, macroid::InsertSelector, Design(370, 250, 487, 264),
                                       macromsg::InsertOpen, true, true, false);
    selector->LoadImages(QStringLiteral("combo3_nr.png"), QStringLiteral("combo3_ov.png"));
    selector->SetTextAlign(1);
    AddControl(1, std::move(selector));

    AddTextButton(macroid::NewMacro, {24, 333, 89, 356}, textid::New, true);
    AddTextButton(macroid::DeleteItem, {104, 333, 169, 356}, textid::Delete, true);
    AddTextButton(macroid::ModifyAction, {189, 333, 254, 356}, textid::Modify, true);
    AddTextButton(macroid::DeleteAction, {269, 333, 334, 356}, textid::Delete, true);
    AddTextButton(macroid::Import, {367, 333, 432, 356}, textid::Import, false);
    AddTextButton(macroid::Export, {444, 333, 509, 356}, textid::Export, false);

    // The list lies one design unit inside the border drawn by DrawWindow, 25 to 168 across within
    // 24 to 169. The action list is set into its own border the same way, so a change to either
    // rectangle needs the matching change there.
    auto tree = std::make_unique<CEditShowList>(this, Design(25, 54, 168, 323), true, true, false);
    tree->LoadImages();
    m_tree = AddControl(1, std::move(tree));

    auto actions =
        std::make_unique<CImageShowList>(this, Design(190, 54, 333, 323), true, true, false);
    actions->LoadImages();
    m_actions = AddControl(1, std::move(actions));

    auto treeScroll = std::make_unique<CVScrollBar>(this, macroid::TreeScroll,
                                                    Design(169, 53, 187, 324), true, true, false);
    treeScroll->LoadImages();
    m_treeScroll = AddControl(1, std::move(treeScroll));
    auto actionScroll = std::make_unique<CVScrollBar>(this, macroid::ActionScroll,
                                                      Design(334, 53, 352, 324), true, true, false);
    actionScroll->LoadImages();
    m_actionScroll = AddControl(1, std::move(actionScroll));
    // Binding has to wait until both the tree and its scroll bar exist, since their pointers are
    // null before.
    m_treeView.Bind(m_tree, m_treeScroll);

    CreateLoopCountEdit();
}

void CMacroManagerDlg::CreateLoopCountEdit() {
    // This is a Qt widget and not a skin control: the dialog is its parent and deletes it, and it
    // takes its own font and colours because the skin does not draw it.
    m_loopEdit = new QLineEdit(this);
    m_loopEdit->setObjectName(QStringLiteral("MacroLoopCountEdit"));
    m_loopEdit->setProperty("controlId", macroid::LoopCountEdit);
    m_loopEdit->setFont(MakeSkinFont(u"Tahoma", geometry::Scaled(14, UiScale)));
    m_loopEdit->setAlignment(Qt::AlignCenter);
    m_loopEdit->setFrame(false);
    m_loopEdit->setStyleSheet(
        QStringLiteral("QLineEdit { background: #141414; color: #b4b4b4; border: none; }"));
    // The warning is limited to the loop type that uses the number, the same condition under which
    // OnLoopCountText accepts it.
    WarnOnNonDigits(m_loopEdit, [this] {
        if (m_current != nullptr && m_current->loopType == kLoopTypeRepeatCount) {
            Notice(textid::DigitsOnly);
        }
    });
    // Each change of the text arrives here, including those made by setText, which is why
    // OnLoopCountText guards against its own correction.
    connect(m_loopEdit, &QLineEdit::textChanged, this, [this] { OnLoopCountText(); });
    // The field starts in its out of view state. The show() after it is needed because Qt keeps a
    // child hidden when it is added to a window already on screen.
    ShowLoopCountEdit(false);
    m_loopEdit->show();
}

void CMacroManagerDlg::DrawWindow(QPainter& p, const SkinRect& client) {
    // Painting goes from back to front. The plain dark fill comes first, so the window still has a
    // background when the frame picture could not be loaded.
    p.fillRect(client.ToQRect(), QColor(30, 30, 30));
    if (m_frame) {
        DrawImageStretched(p, m_frame, client.ToQRect());
    }
    // A one-pixel border around each list: the lists paint over the inside.
    p.fillRect(Design(24, 53, 169, 324).ToQRect(), FromColorRef(kListBorder));
    p.fillRect(Design(189, 53, 334, 324).ToQRect(), FromColorRef(kListBorder));
    DrawControls(p, client);
}

bool CMacroManagerDlg::RepaintsWholeWindow(std::uint32_t controlId) const {
    // A change in these controls also alters what is shown elsewhere in the window, so repainting
    // their own rectangle would not be enough. The others repaint only themselves.
    switch (controlId) {
    case macroid::TreeList:
    case macroid::ActionList:
    case macroid::Record:
    case macroid::LoopWhileHeld:
    case macroid::LoopToggle:
    case macroid::LoopCount:
        return true;
    default:
        return false;
    }
}

std::filesystem::path CMacroManagerDlg::LibraryFilePath() const {
    return m_store.ConfigFolder() / kMacroLibraryFileName;
}

bool CMacroManagerDlg::WriteLibrary() {
    // None() is passed instead of the current selection, so what is written does not depend on the
    // item selected at that moment.
    if (std::string error;
        !WriteMacroLibraryFile(LibraryFilePath(), m_library, MacroSelection::None(), &error)) {
        // The system's reason on a line of its own, as the export's notice has it.
        const std::u16string reason =
            QString::fromLocal8Bit(error.substr(0, error.find('\n'))).toStdU16String();
        // Only the first line of the error text is shown; without a line break the whole text
        // counts as the first line. When there is no reason, the general message stands alone,
        // without an empty line below it.
        ShowNoticeText(reason.empty() ? Text(textid::LibraryNotWritten)
                                      : Text(textid::LibraryNotWritten) + u"\n" + reason);
        return false;
    }
    // The two flags are independent: libraryWritten stays set from the first successful write,
    // while a later edit sets libraryEdited again. A failed write returns before this point and so
    // keeps the edited mark for the owner.
    m_outcome.libraryWritten = true;
    m_outcome.libraryEdited = false;
    return true;
}

void CMacroManagerDlg::Close() {
    // Set before anything else so that done() does not write a second time. After a failed write
    // libraryEdited is still set, and without this flag the same notice could appear twice.
    m_closedByButton = true;
    m_selection = MacroSelection::None();
    // A failed write has been told; the window still closes as asked.
    WriteLibrary();
    ReleaseControlImages();
    OnOK();
}

void CMacroManagerDlg::done(int result) {
    // The recording and the open lists are ended before the edited flag is read, so the decision
    // to write is taken when neither can change the macro any more.
    EndRecordingQuietly();
    CloseChoiceLists();
    // Ended another way (the program is ending, the mouse went away): the
    // edits are written all the same rather than lost with the window.
    if (!m_ended && !m_closedByButton && m_outcome.libraryEdited) {
        WriteLibrary();
    }
    CDlgBase::done(result);
    if (!m_ended) {
        // Set before the handler is called, so a handler that leads back into done() neither
        // writes the library nor reports the outcome again. The handler runs after the base class
        // has ended the dialog and gets the result of the last write.
        m_ended = true;
        if (m_closedHandler) {
            m_closedHandler(m_outcome);
        }
    }
}

void CMacroManagerDlg::Notice(int textIndex) {
    ShowNoticeText(Text(textIndex));
}

void CMacroManagerDlg::ShowNoticeText(const std::u16string& text) {
    // A notice handler from the owner replaces the message box completely; both get the same title
    // and text.
    if (m_seams.showNotice) {
        m_seams.showNotice(this, Text(textid::Attention), text);
        return;
    }
    QMessageBox::warning(this, QString::fromStdU16String(Text(textid::Attention)),
                         QString::fromStdU16String(text));
}

int CMacroManagerDlg::Run(CDlgBase& dialog) {
    return m_seams.runDialog ? m_seams.runDialog(dialog) : dialog.RunModal();
}

} // namespace gm
