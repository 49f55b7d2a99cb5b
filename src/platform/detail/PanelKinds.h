#pragma once
// The kind a file panel's list gives each file (its Type column) and the icon it shows.
// Qt's file model puts a file it has just read into the list only when its details differ
// from those it made the file's entry with, where the kind alone is missing: a file whose
// kind comes out empty stays out of the list until something happens to sort the list
// again. Every file's kind is empty on a system whose MIME database the program does not
// find (none below XDG_DATA_DIRS), and a folder of files opened empty, or with only the
// files read before the list's first sort.
//
// Qt's own provider opens and reads every file to name its kind and find its icon, and
// its model asks again for every file of a folder each time anything in that folder
// changes: the kind is taken from the name or the mode wherever they tell it, and a file
// is read only where neither does.
class QFileDialog;

namespace platform::detail {

// Gives `dialog` kinds that are never empty: the MIME type's, else a plain "File". The
// dialog owns what it is given.
void GiveEveryFileAKind(QFileDialog& dialog);

}  // namespace platform::detail
