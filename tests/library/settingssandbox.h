#pragma once
// A user settings store of the test's own: a fresh folder for every
// sandbox, so that each case reads exactly the file it wrote and the
// user's own settings are never touched.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TSettingsSandbox {
public:
    TSettingsSandbox()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.path());
    }

    // The settings file as another program left it, in the native (INI)
    // format of this platform.
    void Store(const QByteArray& contents) const
    {
        QDir(Dir.path()).mkpath(QStringLiteral("QULM"));
        QFile file(FilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

    QString FilePath() const { return Dir.filePath(QStringLiteral("QULM/Tulvo.conf")); }

private:
    QTemporaryDir Dir;
};

// A value that QSettings would decode as lists nested two hundred thousand
// deep, each level calling the decoder once more: type 9 (a list) and a
// length of 1, in the escapes of its INI form.
inline QByteArray DeeplyNestedVariant()
{
    return "@Variant(" + QByteArray("\\0\\0\\0\\t\\0\\0\\0\\x1").repeated(200000) + ")";
}

// The sandbox writes files; where the native store is the registry or the
// preference system, the suites that rely on it do not run.
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
#define REQUIRE_FILE_SETTINGS() QSKIP("the native settings store is not a file here")
#else
#define REQUIRE_FILE_SETTINGS() static_cast<void>(0)
#endif
