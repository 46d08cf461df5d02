/*
 * Carries bus calls to a ControlHost and the host's changes back to the bus. A slot checks the
 * caller first and then its arguments before it forwards the call, and Answer turns a failed
 * outcome into an error reply. In the other direction the observers set in the constructor lead to
 * HostChanged, which compares the host with m_published and sends only the differences. The
 * property getters ask the host each time, so m_published serves for comparison alone. Signals
 * about properties go out only after Publish has stored a connection in m_bus.
 */
#include "service/ControlService.h"

#include "service/ServiceNames.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QStringList>
#include <unistd.h>

namespace gm::service {
namespace {

// Valid indexes are 0 to 4; the error text in IndexValid spells out that range and has to change
// along with this number.
constexpr int kProfileCount = 5;

// Used for replies and for the stored snapshot alike, so HostChanged compares lists in the very
// form the bus carries.
QList<BusProfile> ToBus(const std::vector<ProfileSummary>& profiles) {
    QList<BusProfile> list;
    for (const ProfileSummary& profile : profiles) {
        list.append({profile.index, QString::fromStdU16String(profile.name), profile.shown});
    }
    return list;
}

} // namespace

QString ErrorName(ControlError error) {
    // The fallback for any value without a case of its own, so a new ControlError reaches callers
    // as "Failed" until it is added to the switch.
    const char* name = "Failed";
    switch (error) {
    case ControlError::None:
    case ControlError::Failed:
        break;
    case ControlError::InvalidIndex:
        name = "InvalidIndex";
        break;
    case ControlError::InvalidArgument:
        name = "InvalidArgument";
        break;
    case ControlError::FileUnreadable:
        name = "FileUnreadable";
        break;
    case ControlError::FileUnwritable:
        name = "FileUnwritable";
        break;
    case ControlError::NoMouse:
        name = "NoMouse";
        break;
    }
    return QString::fromLatin1(kErrorPrefix) + QString::fromLatin1(name);
}

// Writes the D-Bus structure (isb). The order of the fields is the wire format: it must match the
// reading operator below, and changing it changes the signature that callers see.
QDBusArgument& operator<<(QDBusArgument& argument, const BusProfile& profile) {
    argument.beginStructure();
    argument << profile.index << profile.name << profile.shown;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BusProfile& profile) {
    argument.beginStructure();
    argument >> profile.index >> profile.name >> profile.shown;
    argument.endStructure();
    return argument;
}

// Writes (iis), under the same rule: the reading operator takes the fields in this order.
QDBusArgument& operator<<(QDBusArgument& argument, const BusProgramLink& link) {
    argument.beginStructure();
    argument << link.profile << link.slot << link.program;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BusProgramLink& link) {
    argument.beginStructure();
    argument >> link.profile >> link.slot >> link.program;
    argument.endStructure();
    return argument;
}

ControlService::ControlService(ControlHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_bus(QString()) {
    // Qt can only marshal these types, alone or in lists, once they are registered, so this has to
    // come before any call that returns them.
    qDBusRegisterMetaType<BusProfile>();
    qDBusRegisterMetaType<QList<BusProfile>>();
    qDBusRegisterMetaType<BusProgramLink>();
    qDBusRegisterMetaType<QList<BusProgramLink>>();
    // The snapshot is taken before the observers are set, so the first HostChanged reports only
    // what changed since construction rather than everything.
    m_published.currentProfile = m_host.CurrentProfile();
    m_published.mouse = m_host.Mouse();
    m_published.profiles = ToBus(m_host.Profiles());
    m_published.links = m_host.ProgramLinks();
    // Both observers capture this object, which is why the destructor has to clear them. The host
    // is held by reference and must outlive the service.
    m_host.SetChangeObserver([this] { HostChanged(); });
    m_host.SetAutomaticSwitchObserver([this](int index, const std::u16string& name) {
        emit AutomaticSwitch(index, QString::fromStdU16String(name));
    });
}

ControlService::~ControlService() {
    m_host.SetChangeObserver(nullptr);
    m_host.SetAutomaticSwitchObserver(nullptr);
    // m_bus is assigned only at the end of a successful Publish, so a failed attempt leaves
    // nothing to withdraw here.
    if (m_bus.isConnected()) {
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
        m_bus.unregisterService(QString::fromLatin1(kBusName));
    }
}

bool ControlService::Publish(QDBusConnection bus, QString* error) {
    // Stores the reason if the caller wants one and returns false, so each failure can leave in a
    // single statement.
    auto fail = [error](const QString& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    if (!bus.isConnected()) {
        return fail(bus.lastError().message().isEmpty() ? QStringLiteral("no session bus")
                                                        : bus.lastError().message());
    }
    // The object goes up before the name is requested, so whoever sees the name appear can call
    // the object at once.
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties)) {
        return fail(QStringLiteral("cannot publish the object: ") + bus.lastError().message());
    }
    // Not queued and not replacing: the single-instance lock already keeps a
    // second copy away, so a name held by someone else means another program.
    const auto reply = bus.interface()->registerService(
        QString::fromLatin1(kBusName), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    // With queueing off, a name that is already owned gives a value other than ServiceRegistered.
    // The object is then taken down again, so that a failed Publish leaves nothing exported.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        return fail(QStringLiteral("the name %1 is taken").arg(QString::fromLatin1(kBusName)));
    }
    m_bus = bus;
    return true;
}

QString ControlService::DataFolder() const {
    return QString::fromStdString(m_host.DataFolder().string());
}
int ControlService::CurrentProfile() const {
    return m_host.CurrentProfile();
}
bool ControlService::Connected() const {
    return m_host.Mouse().connected;
}
bool ControlService::Present() const {
    return m_host.Mouse().present;
}
int ControlService::Battery() const {
    return m_host.Mouse().battery;
}
int ControlService::ChargeState() const {
    return m_host.Mouse().chargeState;
}
int ControlService::Sensor() const {
    return m_host.Mouse().sensor;
}

bool ControlService::CallerAllowed() {
    // A direct call from within the program has no sender to look up.
    if (!calledFromDBus()) {
        return true;
    }
    // Asks the bus daemon for the user id behind the sender's connection. A failed lookup, for
    // example when the caller has already left the bus, counts as a refusal.
    const auto uid = connection().interface()->serviceUid(message().service());
    if (uid.isValid() && uid.value() == ::getuid()) {
        return true;
    }
    // The error is sent here, so a slot that gets false only has to return. IndexValid, PathValid
    // and SlotValid work the same way, and chaining them with && makes the first failure the only
    // one reported.
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("only the user running the program"));
    return false;
}

bool ControlService::IndexValid(int index) {
    if (index >= 0 && index < kProfileCount) {
        return true;
    }
    sendErrorReply(ErrorName(ControlError::InvalidIndex),
                   QStringLiteral("no profile %1; profiles are 0..4").arg(index));
    return false;
}

bool ControlService::PathValid(const QString& path) {
    // The program's working folder is not the caller's: a relative path
    // would name another file than the one meant.
    if (!path.isEmpty() && path.startsWith(u'/') && !path.contains(QChar(0))) {
        return true;
    }
    sendErrorReply(ErrorName(ControlError::InvalidArgument),
                   QStringLiteral("'%1' is not an absolute path").arg(path));
    return false;
}

bool ControlService::SlotValid(int slot) {
    // The slot -1 passes through to the host, which gives it its meaning; -2 and 3 are refused.
    if (slot >= -1 && slot <= 2) {
        return true;
    }
    sendErrorReply(ErrorName(ControlError::InvalidArgument),
                   QStringLiteral("no program slot %1; slots are 0..2, or -1 for any").arg(slot));
    return false;
}

void ControlService::Answer(const ControlOutcome& outcome) {
    // Success needs no action, as Qt sends the empty reply when the slot returns. Outside a bus
    // call there is no message to answer, so the outcome is dropped.
    if (!outcome && calledFromDBus()) {
        sendErrorReply(ErrorName(outcome.error), QString::fromStdString(outcome.message));
    }
}

QList<BusProfile> ControlService::ListProfiles() {
    if (!CallerAllowed()) {
        return {};
    }
    return ToBus(m_host.Profiles());
}

void ControlService::SwitchProfile(int index) {
    if (CallerAllowed() && IndexValid(index)) {
        Answer(m_host.SwitchProfile(index));
    }
}

void ControlService::ApplyProfile() {
    if (CallerAllowed()) {
        Answer(m_host.ApplyProfile());
    }
}

void ControlService::ImportProfile(int index, const QString& path) {
    if (CallerAllowed() && IndexValid(index) && PathValid(path)) {
        Answer(m_host.ImportProfile(index, path.toStdString()));
    }
}

void ControlService::ExportProfile(int index, const QString& path) {
    if (CallerAllowed() && IndexValid(index) && PathValid(path)) {
        Answer(m_host.ExportProfile(index, path.toStdString()));
    }
}

void ControlService::FactoryReset() {
    if (!CallerAllowed()) {
        return;
    }
    if (!calledFromDBus()) {
        // The host still expects a callback, so a direct call passes one that ignores the outcome.
        m_host.FactoryReset([](const ControlOutcome&) {});
        return;
    }
    // The answer waits for the mouse; the bus keeps the caller waiting.
    setDelayedReply(true);
    // The connection and the message are copied, because the QDBusContext is valid only during
    // this call. The callback does not use `this`, so it can still answer after the service has
    // been destroyed.
    m_host.FactoryReset([bus = connection(), call = message()](const ControlOutcome& outcome) {
        bus.send(outcome ? call.createReply()
                         : call.createErrorReply(ErrorName(outcome.error),
                                                 QString::fromStdString(outcome.message)));
    });
}

void ControlService::ShowWindow() {
    if (CallerAllowed()) {
        m_host.ShowWindow();
    }
}

QList<BusProgramLink> ControlService::ListProgramLinks() {
    QList<BusProgramLink> list;
    if (!CallerAllowed()) {
        return list;
    }
    for (const ProgramLinkSummary& link : m_host.ProgramLinks()) {
        list.append({link.profile, link.slot, QString::fromStdString(link.program)});
    }
    return list;
}

void ControlService::LinkProgram(int index, const QString& program, int slot) {
    if (!CallerAllowed() || !IndexValid(index) || !SlotValid(slot)) {
        return;
    }
    // Looser than PathValid: a program need not be an absolute path, it just may not be empty or
    // contain a zero character.
    if (program.isEmpty() || program.contains(QChar(0))) {
        sendErrorReply(ErrorName(ControlError::InvalidArgument),
                       QStringLiteral("no program given"));
        return;
    }
    Answer(m_host.LinkProgram(index, program.toStdString(), slot));
}

void ControlService::UnlinkProgram(int index, int slot) {
    if (CallerAllowed() && IndexValid(index) && SlotValid(slot)) {
        Answer(m_host.UnlinkProgram(index, slot));
    }
}

// Collects changed properties into one signal: if only the battery goes from -1 to 80, the map
// holds just "Battery" = 80. DataFolder is not compared, so a change to it is not announced.
void ControlService::HostChanged() {
    QVariantMap changed;
    const int current = m_host.CurrentProfile();
    if (current != m_published.currentProfile) {
        m_published.currentProfile = current;
        changed.insert(QStringLiteral("CurrentProfile"), current);
    }
    const MouseSummary mouse = m_host.Mouse();
    // A reference into the snapshot, so every comparison has to be done before m_published.mouse
    // is overwritten below.
    const MouseSummary& before = m_published.mouse;
    if (mouse.connected != before.connected) {
        changed.insert(QStringLiteral("Connected"), mouse.connected);
    }
    if (mouse.present != before.present) {
        changed.insert(QStringLiteral("Present"), mouse.present);
    }
    if (mouse.battery != before.battery) {
        changed.insert(QStringLiteral("Battery"), mouse.battery);
    }
    if (mouse.chargeState != before.chargeState) {
        changed.insert(QStringLiteral("ChargeState"), mouse.chargeState);
    }
    if (mouse.sensor != before.sensor) {
        changed.insert(QStringLiteral("Sensor"), mouse.sensor);
    }
    m_published.mouse = mouse;
    if (!changed.isEmpty()) {
        SendPropertiesChanged(changed);
    }
    QList<BusProfile> profiles = ToBus(m_host.Profiles());
    std::vector<ProgramLinkSummary> links = m_host.ProgramLinks();
    // One signal without arguments covers both lists, so a change in either is enough. The
    // snapshot is updated before the signal, so a nested HostChanged would not report the same
    // change again.
    if (profiles != m_published.profiles || links != m_published.links) {
        m_published.profiles = std::move(profiles);
        m_published.links = std::move(links);
        emit ProfilesChanged();
    }
}

void ControlService::SendPropertiesChanged(const QVariantMap& changed) {
    // Before Publish succeeds the change is not sent, though m_published already counts it as
    // told; a client that connects later reads the current value through the getters.
    if (!m_bus.isConnected()) {
        return;
    }
    // Built by hand because Qt does not send this standard signal for exported properties by
    // itself.
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the changed values, and the names of properties changed
    // without a value. The last list stays empty, as each new value is sent along, but it must be
    // present to complete the signature.
    signal << QString::fromLatin1(kInterface) << changed << QStringList();
    m_bus.send(signal);
}

} // namespace gm::service
