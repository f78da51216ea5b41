#pragma once

#include <QString>

// The text routines the operations rely on, with the framework's exact behaviour:
// positions are 1-based and 0 means "not found"; comparisons are case-sensitive.
int Pos(const QString &sub, const QString &s, int offset = 1);
QString Copy(const QString &s, int index, int count);
// Removes every character up to the blank (control characters included) at both ends.
QString Trim(const QString &s);
// Changes only "A" to "Z".
QString LowerCase(const QString &s);
// Replaces every occurrence, case-sensitively; an empty pattern changes nothing.
QString StringReplace(const QString &s, const QString &from, const QString &to);
// <0, 0, >0 by UTF-16 code unit order.
int CompareStr(const QString &a, const QString &b);
// Decimal (optionally signed, "$"/"0x" hex) 32-bit integer; raises EConvertError otherwise.
int StrToInt(const QString &s);
QString IntToStr(qint64 value);
// The last len characters, the whole text when it is shorter.
QString RightStr(const QString &s, int len);
