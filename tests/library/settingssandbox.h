#pragma once
// A user settings store of the test's own, so that each case reads exactly
// what it stored and the user's own settings are never touched: a fresh
// folder for every sandbox, or on Windows a fresh registry key under
// HKCU\Software\BurunetsTests that stands in for the whole of
// HKEY_CURRENT_USER while the sandbox lives, and is removed after.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
// The registry's part of the system's headers only: windows.h would bring
// macros such as CreateWindow over names of the suites.
#include <windef.h>
#include <winbase.h>
#include <winreg.h>
#endif

class TSettingsSandbox {
public:
    TSettingsSandbox()
    {
        QStandardPaths::setTestModeEnabled(true);
#ifdef Q_OS_WIN
        const std::wstring path = KeyPath().toStdWString();
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Key, nullptr)
            == ERROR_SUCCESS)
            RegOverridePredefKey(HKEY_CURRENT_USER, Key);
#else
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.path());
#endif
    }

#ifdef Q_OS_WIN
    ~TSettingsSandbox()
    {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegCloseKey(Key);
        RegDeleteTreeW(HKEY_CURRENT_USER, KeyPath().toStdWString().c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\BurunetsTests"); // once no sandbox is left
    }
    TSettingsSandbox(const TSettingsSandbox&) = delete;
    TSettingsSandbox& operator=(const TSettingsSandbox&) = delete;
#endif

    // The settings file as another program left it, in the INI format.
    // Where the native store is the registry, what the file holds goes
    // there too (StoreInRegistry).
    void Store(const QByteArray& contents) const
    {
        QDir(Dir.path()).mkpath(QStringLiteral("QULM"));
        QFile file(FilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
#ifdef Q_OS_WIN
        StoreInRegistry(contents);
#endif
    }

    QString FilePath() const { return Dir.filePath(QStringLiteral("QULM/Tulvo.conf")); }

private:
    QTemporaryDir Dir;
#ifdef Q_OS_WIN
    // Each "name=value" line becomes a string value of that name, its text
    // as it stands, in the key of the "[group]" above it ("General" is the
    // application's own key), as another program would have written it.
    static void StoreInRegistry(const QByteArray& contents)
    {
        const QString application = QStringLiteral("Software\\QULM\\Tulvo");
        QString key = application;
        for (const QByteArray& line : contents.split('\n')) {
            if (line.startsWith('[') && line.endsWith(']')) {
                const QString group = QString::fromUtf8(line.mid(1, line.size() - 2));
                key = group == u"General" ? application : application + u'\\' + group;
                continue;
            }
            const qsizetype equals = line.indexOf('=');
            if (equals <= 0)
                continue;
            const std::wstring name = QString::fromUtf8(line.left(equals)).toStdWString();
            // A leading byte order mark is part of the text: the plain
            // conversion would drop it.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            const std::wstring value = QString(utf8(line.mid(equals + 1))).toStdWString();
            RegSetKeyValueW(HKEY_CURRENT_USER, key.toStdWString().c_str(), name.c_str(), REG_SZ, value.c_str(),
                            DWORD((value.size() + 1) * sizeof(wchar_t)));
        }
    }

    QString KeyPath() const
    {
        return QStringLiteral("Software\\BurunetsTests\\") + QFileInfo(Dir.path()).fileName();
    }
    HKEY Key = nullptr;
#endif
};

// A value that QSettings would decode as lists nested two hundred thousand
// deep, each level calling the decoder once more: type 9 (a list) and a
// length of 1, in the escapes of its INI form.
inline QByteArray DeeplyNestedVariant()
{
    return "@Variant(" + QByteArray("\\0\\0\\0\\t\\0\\0\\0\\x1").repeated(200000) + ")";
}

// Suites that read the settings file itself run only where the native
// store is a file; those that only store settings run with the registry
// too, not with the preference system.
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
#define REQUIRE_FILE_SETTINGS() QSKIP("the native settings store is not a file here")
#else
#define REQUIRE_FILE_SETTINGS() static_cast<void>(0)
#endif
#if defined(Q_OS_DARWIN)
#define REQUIRE_SETTINGS_SANDBOX() QSKIP("no sandbox for the preference system")
#else
#define REQUIRE_SETTINGS_SANDBOX() static_cast<void>(0)
#endif
