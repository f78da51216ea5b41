#pragma once

#include "platform/StringList.h"

#include <QString>
#include <functional>

class Tfrmvexa;

// Pieces both batch modes share.
namespace batch
{

// Line i of a memo at the moment it is read: the batch takes the line count once, and a
// line past the memo's end (edited meanwhile) reads as empty.
QString MemoLine(const TStringList &lines, int i);

// The folder a save root names: a relative one counts from the working directory, as the
// product folders under it do. An empty root stays empty.
QString SaveRootFolder(const QString &saveRoot);

// The product folder under the save root as it stands now. An empty save root cannot hold a
// product folder.
QString ProductFolder(const QString &saveRoot, const QString &folderName);

// Makes the product folder and then each subfolder in order, unless the product folder exists
// already (then nothing is made, even a missing subfolder). Failures are not reported.
void MakeProductFolders(const QString &productFolder, const QStringList &subfolders);

// The step a de-duplication takes after each item it examines: pending window messages are
// handled once a frame (Application::FrameMessages).
std::function<void()> ResponsiveStep();

// Downloads the items of a list, numbered from 0, into folderPrefix + n + extension. Each item
// is first made ready by prepare and written back into the list; an item without a picture
// extension, or that is no web address, keeps its number and writes nothing. After every item
// the window catches up (at most once a frame, and after the last one), lblzhang shows n and
// g1 moves on by one with the list's count as its maximum.
void DownloadNumbered(Tfrmvexa &window, TStringList &list, const QString &folderPrefix,
                      const std::function<QString(const QString &)> &prepare);

} // namespace batch
