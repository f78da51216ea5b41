#pragma once

#include "platform/StringList.h"

#include <QString>

// Rules of the website-pictures mode and of address correction. Pure: no widget is touched.
namespace website
{

// The format list entry a format box appends and removes. The boxes captioned "GIF" and
// "PNG" hold each other's extension, as the window has always had it.
enum class FormatBox { Jpg, Jpeg, Gif, Png };
QString FormatEntry(FormatBox box);
// A tick appends the entry at the end; an untick removes every occurrence of it.
QString ToggleFormat(const QString &formatList, const QString &entry, bool checked);

// Cuts the page into lines after every picture extension and every quote; the list's text
// is set back after each replacement.
void SplitAtExtensionsAndQuotes(TStringList &page);

// The page address less every "http://", "https://", "/index.html" and "/index.htm", in
// that order.
QString BaseAddressRemovals(const QString &pageAddress);
// One final "/" dropped; a second one before it stays.
QString DropFinalSlash(const QString &base);

// Clean-up of one candidate line into a picture address, in this order: "background:" and
// "background-image:" removed; trimmed and every "url(" made a line break; trimmed and every
// ".." removed; trimmed and every "http://", then trimmed and every "https://" removed; the
// leading relative prefix reduced.
QString CleanCandidate(const QString &item);
// A leading "/", "//" or "./" (also dotted remnants such as "../" and "/../" that the
// scheme removals can bring back) is taken off, repeatedly, so that a protocol-relative
// address starts with its host and a root or dot-relative path loses its prefix.
QString ReduceLeadingPrefix(const QString &item);

// Website pictures: "http://" + address when it holds ".com", ".cn" or ".net", else
// "http://" + base + "/" + address.
QString AbsoluteAddress(const QString &address, const QString &base);
// Address correction: the same with ".com" and ".cn" only.
QString CorrectedAddress(const QString &line, const QString &base);

} // namespace website
