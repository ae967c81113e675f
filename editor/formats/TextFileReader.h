#ifndef EDITOR_FORMATS_TEXTFILEREADER_H
#define EDITOR_FORMATS_TEXTFILEREADER_H

#include "editor/model/files/FileFormat.h"
#include "editor/model/files/PathString.h"

#include "kbl/base/TString.h"

#include <cstddef>
#include <string>

// Reading outside files into one Shift-JIS (code page 932) text before it
// is inserted into a document or opened as a new one. Every failure raises
// an ErrorMsg (thrown as a pointer).
//
// Encoding choices of a request: 0 detect, 1 Shift JIS, 2 EUC-JP,
// 3 ISO-2022-JP, 4 UTF-8, 5 UTF-7, 6 UCS-2 big-endian, 7 UCS-2
// little-endian, 8 UCS-4 big-endian, 9 UCS-4 little-endian, 10 Shift JIS.
// Characters that have no code in code page 932 come out as the geta mark
// (0x81 0xAC) rather than vanishing.

// The foundation library's encoding id of a choice; 0 for the choices read
// without conversion and for those outside the table.
int encodingIdOfChoice(int choice);

// Clears `text`, then reads by the request's format: text (11), HTML (12),
// the text nodes of XML (13), or a text-import plug-in's text (15).
void insertFileByType(const PathString& path, const DocFileSpec& request, KBL::TString<char>* text);
// With the request's encoding choice (0: detected); line ends become CR LF.
void readTextFile(const PathString& path, const DocFileSpec& request, KBL::TString<char>* text);
void readTextFileWithEncoding(const PathString& path, int choice, KBL::TString<char>* text);
void readTextFileDetected(const PathString& path, KBL::TString<char>* text);
// Detection by the XML declaration or byte order mark, then by Japanese
// byte patterns; line ends stay as they are.
void readHtmlFileDetected(const PathString& path, const DocFileSpec& request, KBL::TString<char>* text);
// Every text node's value followed by a line feed, in document order.
void readXmlText(const PathString& path, KBL::TString<char>* text);
void readTextThroughPlugin(const PathString& path, const DocFileSpec& request, KBL::TString<char>* text);

// The readers' conversions of bytes already in memory: a text by its
// encoding choice (0: detected), not yet normalised; an HTML text.
void textFromBytes(const std::string& bytes, int choice, KBL::TString<char>* text);
void htmlTextFromBytes(const std::string& bytes, KBL::TString<char>* text);

// Every CR LF, lone CR and lone LF becomes CR LF.
void normalizeLineEnds(KBL::TString<char>* text);
// The bytes as well-formed Shift-JIS: NUL bytes go, and a lead byte goes
// when no trail byte follows it inside the data.
void sanitizeShiftJis(const char* bytes, std::size_t length, KBL::TString<char>* text);

// The text as it is, for the command-line translator.
void writeTranslatorInput(const PathString& path, const KBL::TSubString<char>& text);

// "docx" or "docm" without regard to ASCII case.
bool isDocxFileName(const PathString& path);

// Called when the application goes; nothing of this module outlives it.
void terminateFileInsertion();

// The shell's service that lets the text-import plug-in owning a filter
// write a file's text into a target file. It raises its own ErrorMsg on
// failure.
class TextImportPlugins {
public:
    virtual ~TextImportPlugins() {}
    virtual void importText(int filter, const PathString& source, const PathString& target) = 0;
};
// The service in use (not owned); null when there is none.
void setTextImportPlugins(TextImportPlugins* plugins);

#endif
