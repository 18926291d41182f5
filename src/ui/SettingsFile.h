// Main window: the settings file, an INI text that the user may also edit by hand.
//
// Keys are "Section/Key" ("Opt/TZ", "Window/Width"); values are texts. The file is
// read and written in the form QSettings gives it (UTF-8; a value with a comma,
// semicolon or equals sign, or with a blank at either end, in double quotes; "\\"
// escapes; "; " comment lines), so that files written by earlier versions read the
// same. Unlike QSettings:
// - a value is one text whether it is quoted or not: "Place=52.52,13.405" and
//   "Place=\"52.52,13.405\"" are the same place;
// - a write changes only the lines of the keys written (or adds them to their
//   section): every other byte of the file stays, comments and other sections
//   included, whatever their encoding. When the changed text would not read back
//   as exactly the old keys plus the new values, the file is left as it is;
// - only a regular file is read or written, also through a symbolic link, whose
//   target is then written (as the output writer does). A FIFO, a device, a socket
//   or a folder in its place is never opened: the store then holds no keys, keeps
//   what is set in memory only and says so in problem().
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <optional>

// The keys of an INI text and their values, as the settings file reads them. A key
// that appears more than once has its last value.
std::map<QString, QString> ReadIniText(const QByteArray& text);

// text with each key of values set to its value: the lines of keys that are there
// get the new value in place, the others are added to the end of their section
// (or a new section at the end). Nothing when the result would not read back
// (ReadIniText) as text's keys with values set.
std::optional<QByteArray> PatchIniText(const QByteArray& text, const std::map<QString, QString>& values);

// A value as QSettings writes it in an INI file: "52.52,13.405" as "\"52.52,13.405\"".
QByteArray IniValueText(const QString& value);

class SettingsFile {
public:
    // The store of the file at path, read at once. A file that is missing is an
    // empty store (its folder is made at the first write); one that cannot be read
    // or is no regular file is an empty store with problem() set.
    explicit SettingsFile(QString path);

    // The text of key ("Opt/TZ"), or an invalid value when the store has none.
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;
    // Every key of the store, in the order of their names.
    QStringList allKeys() const;

    // Sets key's text in memory; sync() writes it.
    void setValue(const QString& key, const QString& text);
    // Writes the values set since the last sync into the file as it is now on the
    // disk (what another program wrote meanwhile stays). True when the file holds
    // them (a write that changes no byte writes nothing); false with problem() set
    // when the file is no regular file, cannot be read or written, or cannot keep
    // its text whole. The values stay set in memory either way.
    bool sync();

    // Why options are not saved, as one line for the user ("… is a FIFO, not a
    // regular file"); empty while the file serves. The first problem found stays.
    QString problem() const { return problem_; }
    QString path() const { return path_; }

private:
    void fail(const QString& why);

    QString path_;
    std::map<QString, QString> values_;
    std::map<QString, QString> pending_;
    QString problem_;
};

// The per-user settings file of the program: ~/.config/Selwick/Selwick.conf (or
// below $XDG_CONFIG_HOME), where QSettings keeps application "Selwick"'s settings.
QString UserSettingsPath();
