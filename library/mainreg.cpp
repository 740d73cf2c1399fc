#include "library/mainreg.h"

#include <QSettings>

#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
#include <QVariant>
#else
#include "library/rawini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#endif

TSettingTypeError::TSettingTypeError(const QString& name)
    : std::runtime_error(QString::fromLatin1("Invalid data type for '%1'").arg(name).toStdString())
{
}

#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)

// The platform's own store keeps a type with every value. Opening the
// settings creates the (empty) key when it is missing.
QString ReadSetting(const QString& name)
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QString::fromLatin1("QULM"), QString::fromLatin1("Tulvo"));
    const QVariant value = settings.value(name);
    if (!value.isValid())
        return QString();
    // Only a stored string counts; converting anything else (a list, a
    // number, bytes) would make up a value the user never wrote.
    if (value.typeId() != QMetaType::QString)
        throw TSettingTypeError(name);
    return value.toString();
}

#else

namespace {

// The file where QSettings keeps these settings. QSettings only finds it
// here: its own reading would trim, unquote and split the values, and
// decode what they encode, however deeply nested.
QString SettingsFilePath()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1("QULM"),
                     QString::fromLatin1("Tulvo"))
        .fileName();
}

// As the registry key is created when missing: an empty file, and nothing
// else, where there is none. A file that is there is left as it is.
void CreateEmptyFile(const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.close();
}

} // namespace

// The value is the text that stands after "name=" in the file.
QString ReadSetting(const QString& name)
{
    const QString path = SettingsFilePath();
    CreateEmptyFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const std::optional<QByteArray> value = RawIniValue(file.readAll(), name.toUtf8());
    if (!value)
        return QString();
    if (MarksAnotherType(*value))
        throw TSettingTypeError(name);
    // A byte order mark that starts the value is part of it: the plain
    // conversion would drop it, and "\uFEFFYes" read as "Yes".
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(*value);
}

#endif
