#pragma once
// Which kinds of document an application says it opens, as one text of types separated
// by "," (no blanks; empty when it declares none). For a desktop entry, and for an AppDir
// through its own entry, they are the MIME types of its MimeType= key; for an *.app
// bundle, the document types of its Info.plist. Linux files have no resource fork, so
// the readers of the old resource kinds always give "".
#include <string>

#include "platform/FolderItem.h"

namespace TLFFileTypes {

// The document types of the application `f` (nil gives "").
std::string GetDocTypes(const platform::FolderItem& f);
// The types an *.app bundle's information property list declares (per document type
// the first of its CFBundleTypeOSTypes, else the base name of its CFBundleTypeIconFile),
// or an AppDir's MIME types.
std::string GetInfoFileTypes(const platform::FolderItem& bundle);
// Types in an application's "open" and "plst" resources: none on Linux.
std::string GetDocTypesFromOPENRsrc(const platform::FolderItem& f);
std::string GetDocTypesFromPLSTResrc(const platform::FolderItem& f);
// Every string of every CFBundleTypeOSTypes array in the property-list text, joined by ",".
std::string ParseFileInfoCRText(const std::string& text);
// The bundle's information property list: Contents/Info.plist, else the first item of
// Contents whose name holds "plist" (any case); nil when there is none.
platform::FolderItem GetInfoFile(const platform::FolderItem& bundle);

}  // namespace TLFFileTypes
