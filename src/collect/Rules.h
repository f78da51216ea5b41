#pragma once

#include "platform/StringList.h"

#include <QString>
#include <QStringList>
#include <functional>

// Picture-address and naming rules shared by the collection modes. Pure functions.

// A fetched page as the modes hold it: put through a string list and taken back as its text
// form, so every line break is CR LF and a CR LF follows the last line ("" stays "").
QString PageText(const QString &fetched);

// The five replacements ("//" -> "http://", "http://" -> CR LF "http://", ".jpg" -> ".jpg" CR LF,
// "400x400.jpg" -> "jpg", "60x60.jpg" -> "jpg") in order, then split into items at line breaks.
TStringList CleanPictureAddresses(const QString &blocksText);

// Keeps each text only at its first occurrence (exact comparison), order kept, in one pass
// with a hash set of the texts seen. When step is given it is called after each item examined
// (the modes that keep the window responsive pass a message-processing step).
void RemoveDuplicates(TStringList &list, const std::function<void()> &step = {});
void RemoveDuplicates(QStringList &list, const std::function<void()> &step = {});

// Every "n5" becomes "imgzone".
QString JdRewrite(const QString &address);

// The raw text between the first "<title>" and the first "</title>" after it (tags in any
// case); blanks around it are kept. Empty when there is no title.
QString PageTitle(const QString &pageText);

// A title decoded with the locale codec, turned back into those bytes and read as UTF-8; a
// title whose bytes are no UTF-8 (it was decoded right in the first place) stays as it is.
QString DecodeJdTitle(const QString &title);

// Every "/" then every "\" becomes "-", then the result is trimmed; nothing else changes.
QString CleanFolderName(const QString &rawTitle);

// ".jpg" when "jpg" occurs anywhere in the address, else ".gif" for "gif", else ".png" for
// "png" (case-sensitive); empty text when none occurs: such a picture is not saved.
QString PictureExtension(const QString &address);
