#include "library/mainreg.h"

#include <QSettings>

#if defined(Q_OS_WIN)
#include "library/rawini.h"

#include <cwchar>
#include <string>
#include <vector>

#include <windows.h>
#elif defined(Q_OS_DARWIN)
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

#if defined(Q_OS_WIN)

namespace {

// The value's type and its bytes, as the registry holds them; false when
// there is no such value.
bool QueryValue(HKEY key, const std::wstring& name, DWORD& type, std::vector<wchar_t>& text)
{
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    text.assign(size / sizeof(wchar_t) + 1, L'\0');
    return RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size)
        == ERROR_SUCCESS;
}

} // namespace

// Read from the registry as it stands: QSettings would decode what a
// string value encodes ("@Variant(...)"), however deeply nested. Opening
// creates the (empty) key when it is missing, as QSettings does.
QString ReadSetting(const QString& name)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\QULM\\Tulvo", 0, nullptr, 0, KEY_QUERY_VALUE, nullptr,
                        &key, nullptr)
        != ERROR_SUCCESS)
        return QString();
    DWORD type = REG_NONE;
    std::vector<wchar_t> data;
    const bool found = QueryValue(key, name.toStdWString(), type, data);
    RegCloseKey(key);
    if (!found)
        return QString();
    // Only a stored string counts: a number, bytes or a list would make up
    // a value the user never wrote, and so would a string that QSettings
    // takes for another type.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw TSettingTypeError(name);
    // Copied as it stands: the UTF-16 conversion would take a leading byte
    // order mark for a mark of byte order and drop it, so "\uFEFFYes" read
    // as "Yes".
    const QString text(reinterpret_cast<const QChar*>(data.data()), qsizetype(wcslen(data.data())));
    if (MarksAnotherType(text.toUtf8()))
        throw TSettingTypeError(name);
    return text.startsWith(QLatin1String("@@")) ? text.mid(1) : text; // QSettings' escape of a leading '@'
}

#elif defined(Q_OS_DARWIN)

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
