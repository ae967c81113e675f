#ifndef STANDINS_DOCXCONV_DOCXTOSBTIF_H
#define STANDINS_DOCXCONV_DOCXTOSBTIF_H

#include <string>

// The conversion of the stand-in DOCX converter: the bytes of a DOCX (a ZIP
// archive) in, the structured text (Shift_JIS XML, root "sbtif") out.
// False when the archive or its word/document.xml cannot be read.
bool docxToSbtif(const std::string& docx, std::string* sbtif);

// The named member of a ZIP archive, stored or deflated; false when it is
// missing or damaged.
bool readZipMember(const std::string& zip, const std::string& name, std::string* out);

#endif
