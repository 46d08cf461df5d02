/*
 * Shared steps for the sections of the page: repainting controls, asking the host for a pass and
 * turning slider reports into a shown value. A section calls SliderStopShown first, and where that
 * yields a stop it goes on to change the profile or ask for a pass. The work outside the section
 * goes through the host reference, so the host must outlive it.
 */
#include "pages/PageSection.h"

#include "skin/SliderControls.h"
#include "skin/StaticControls.h"

namespace gm {

void CPageSection::Repaint(const CControlBase& control) const {
    Window().RepaintRect(control.GetBounds());
}

void CPageSection::RepaintControls(std::initializer_list<std::uint32_t> ids) const {
    for (const std::uint32_t id : ids) {
        if (const CControlBase* control = Window().FindControl(id)) {
            Repaint(*control);
        }
    }
}

void CPageSection::MarkAndApplySoon(device::ChangeMarks marks) {
    // Marks are set before the pass is asked for, so that pass finds the groups.
    m_host.Mark(marks);
    m_host.ApplySoon();
}

std::function<int(CDlgBase&)> CPageSection::DialogRunner() const {
    // The lambda holds the host by reference and not the section, so it may outlive the section
    // but not the host.
    return [&host = m_host](CDlgBase& dialog) { return host.RunDialog(dialog); };
}

std::function<void(QWidget*, const std::u16string&, const std::u16string&)>
CPageSection::Teller() const {
    return [&host = m_host](QWidget* parent, const std::u16string& title,
                            const std::u16string& text) { host.Notice(parent, title, text); };
}

std::optional<int> CPageSection::SliderStopShown(std::uint32_t sliderId, std::intptr_t first,
                                                 int event, std::uint32_t textId,
                                                 const std::function<std::u16string(int)>& text) {
    const auto* slider = Control<CSliderControl>(sliderId);
    if (slider == nullptr || (event != ev::Changing && event != ev::Click)) {
        return std::nullopt;
    }
    // A drag reports the stop under the pointer; the release, where it settled.
    const int stop = event == ev::Changing ? static_cast<int>(first) : slider->StopIndex();
    // A missing value text does not suppress the stop: the caller still has to act on it.
    if (auto* caption = Control<CStaticText>(textId)) {
        caption->SetCaption(text(stop));
        Repaint(*caption);
    }
    return stop;
}

void CPageSection::SensorSliderMoved(int event) {
    m_host.UpdateModelFromControls();
    const device::ChangeMarks sensor{.sensorGroup = true};
    if (event == ev::Changing) {
        // Sent when the drag ends.
        m_host.Mark(sensor);
    } else {
        MarkAndApplySoon(sensor);
    }
}

} // namespace gm
