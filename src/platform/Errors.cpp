/*
 * Builds each framework exception with its message text, with the given value put in for each
 * placeholder: the text that failed, the index, or the path and reason.
 */
#include "platform/Errors.h"

EConvertError EConvertError::NotInteger(const QString &text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

EListError EListError::OutOfBounds(qsizetype index)
{
    return EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

EFCreateError EFCreateError::CannotCreate(const QString &path, const QString &reason)
{
    // Both values are put in with one arg call, so a "%2" inside the path stays as it is and is
    // not replaced by the reason.
    return EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}
