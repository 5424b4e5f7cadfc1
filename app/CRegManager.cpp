#include "CRegManager.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

CRegManager::CRegManager()
    : m_strStartUpKey(QStringLiteral("SarvikExcel/StartUp")),
      m_strRecLocationKey(QStringLiteral("SarvikExcel/RecLocation")),
      m_strSuffixKey(QStringLiteral("SarvikExcel/Suffix")),
      m_strDefaultStartUp(QStringLiteral("S")),
      m_strLocationFolder(QStringLiteral("Recovered")),
      m_strDefaultSuffix(QStringLiteral("(Sarvik)"))
{
}

QString CRegManager::SettingsFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/SarvikExcel/SarvikExcel.ini");
}

QString CRegManager::GetStartUpMode() const { return Read(m_strStartUpKey, m_strDefaultStartUp); }

QString CRegManager::GetRecLocation() const
{
    // The user's documents folder, where the user can write wherever the
    // program was started from; the folder is made when a save first uses
    // it.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return Read(m_strRecLocationKey, documents + QLatin1Char('/') + m_strLocationFolder + QLatin1Char('/'));
}

QString CRegManager::GetSuffix() const { return Read(m_strSuffixKey, m_strDefaultSuffix); }

int CRegManager::SetStartUpMode(const QString& mode) const { return Write(m_strStartUpKey, mode); }

int CRegManager::SetRecLocation(const QString& location) const
{
    return Write(m_strRecLocationKey, location);
}

int CRegManager::SetSuffix(const QString& suffix) const { return Write(m_strSuffixKey, suffix); }

QString CRegManager::Read(const QString& key, const QString& fallback) const
{
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    const QVariant value = settings.value(key);
    // Anything but a plain text (a list a hand-edited file produced, say)
    // is as unreadable as a missing value.
    if (value.typeId() != QMetaType::QString)
        return fallback;
    const QString text = value.toString();
    if (text.isEmpty() || text.size() > kMaxValueLength)
        return fallback;
    return text;
}

int CRegManager::Write(const QString& key, const QString& value) const
{
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    return static_cast<int>(settings.status());
}
