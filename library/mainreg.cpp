#include "library/mainreg.h"

#include <QSettings>
#include <QVariant>

TSettingTypeError::TSettingTypeError(const QString& name)
    : std::runtime_error(QString::fromLatin1("Invalid data type for '%1'").arg(name).toStdString())
{
}

QString ReadSetting(const QString& name)
{
    // On Windows opening the settings creates the (empty) key when it is
    // missing; the file store elsewhere creates nothing on a read.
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
