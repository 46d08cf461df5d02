#pragma once

#include "service/ControlHost.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace gm::service {

// One profile as the bus carries it: (index, name, shown).
struct BusProfile {
    int index = 0;
    QString name;
    bool shown = false;

    bool operator==(const BusProfile&) const = default;
};

// One program a profile follows as the bus carries it: (profile, slot, program).
struct BusProgramLink {
    int profile = 0;
    int slot = 0;
    QString program;

    bool operator==(const BusProgramLink&) const = default;
};

// The running program's object on the session bus. It checks every argument
// before the host sees it, answers a named error when anything is wrong, and
// tells the bus when a property changed. Calls from another user are refused,
// whatever the bus lets through.
class ControlService final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.codeberg.gaming_mouse.Control1")
    Q_PROPERTY(QString DataFolder READ DataFolder)
    Q_PROPERTY(int CurrentProfile READ CurrentProfile)
    Q_PROPERTY(bool Connected READ Connected)
    Q_PROPERTY(bool Present READ Present)
    Q_PROPERTY(int Battery READ Battery)
    Q_PROPERTY(int ChargeState READ ChargeState)
    Q_PROPERTY(int Sensor READ Sensor)

public:
    explicit ControlService(ControlHost& host, QObject* parent = nullptr);
    ~ControlService() override;

    // Puts the object on the bus and asks for the name. False (with the
    // reason) when the bus cannot be reached or the name belongs to another
    // program; the window works on without it.
    bool Publish(QDBusConnection bus, QString* error = nullptr);

    QString DataFolder() const;
    int CurrentProfile() const;
    bool Connected() const;
    bool Present() const;
    int Battery() const;
    int ChargeState() const;
    int Sensor() const;

public slots:
    QList<gm::service::BusProfile> ListProfiles();
    void SwitchProfile(int index);
    void ApplyProfile();
    void ImportProfile(int index, const QString& path);
    void ExportProfile(int index, const QString& path);
    void FactoryReset();
    void ShowWindow();
    QList<gm::service::BusProgramLink> ListProgramLinks();
    void LinkProgram(int index, const QString& program, int slot);
    void UnlinkProgram(int index, int slot);

signals:
    // The names, the shown set or the linked programs changed; ListProfiles
    // and ListProgramLinks have the new lists.
    void ProfilesChanged();
    // The profile followed the program in front.
    void AutomaticSwitch(int index, const QString& name);

private:
    // What the bus has been told, to send only what changed.
    struct Published {
        int currentProfile = -1;
        MouseSummary mouse;
        QList<BusProfile> profiles;
        std::vector<ProgramLinkSummary> links;
    };

    bool CallerAllowed();
    bool IndexValid(int index);
    bool PathValid(const QString& path);
    bool SlotValid(int slot);
    void Answer(const ControlOutcome& outcome);
    void HostChanged();
    void SendPropertiesChanged(const QVariantMap& changed);

    ControlHost& m_host;
    QDBusConnection m_bus;
    Published m_published;
};

QDBusArgument& operator<<(QDBusArgument& argument, const BusProfile& profile);
const QDBusArgument& operator>>(const QDBusArgument& argument, BusProfile& profile);
QDBusArgument& operator<<(QDBusArgument& argument, const BusProgramLink& link);
const QDBusArgument& operator>>(const QDBusArgument& argument, BusProgramLink& link);

// The error name the bus carries for an outcome, e.g. "….Error.InvalidIndex".
QString ErrorName(ControlError error);

} // namespace gm::service

Q_DECLARE_METATYPE(gm::service::BusProfile)
Q_DECLARE_METATYPE(gm::service::BusProgramLink)
