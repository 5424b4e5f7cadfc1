#pragma once

#include <QString>

// The program's three settings: the start-up mode, the recovered-files
// location and the recovered-file suffix. They live in an INI file of the
// user's configuration folder. Nothing is cached, so every read sees what
// was last stored; an object may be made on any thread.
class CRegManager {
public:
    CRegManager();
    virtual ~CRegManager() = default;

    QString GetStartUpMode() const;
    QString GetRecLocation() const;
    QString GetSuffix() const;

    // Each answers 0 when the value was stored, else a nonzero status.
    int SetStartUpMode(const QString& mode) const;
    int SetRecLocation(const QString& location) const;
    int SetSuffix(const QString& suffix) const;

    // $XDG_CONFIG_HOME/SarvikExcel/SarvikExcel.ini, ~/.config by default.
    static QString SettingsFilePath();

    // Longest stored text that reads back; a longer one reads as the default,
    // as a value that overflowed the registry read did.
    static constexpr int kMaxValueLength = 126;

private:
    QString Read(const QString& key, const QString& fallback) const;
    int Write(const QString& key, const QString& value) const;

    const QString m_strStartUpKey;
    const QString m_strRecLocationKey;
    const QString m_strSuffixKey;
    const QString m_strDefaultStartUp;
    const QString m_strLocationFolder;
    const QString m_strDefaultSuffix;
};
