#ifndef EDITOR_FORMATS_CANDIDATEINDEXDUMP_H
#define EDITOR_FORMATS_CANDIDATEINDEXDUMP_H

#include <string>

class CandidateIndexInfo;
class DocumentModel;

namespace KBL {
class Element;
}

// The debugging dump of a paragraph's candidate index record: the caption
// line, each layer's text nodes after its label, then the record's seven
// fields, in Shift-JIS with CR LF line ends.
std::string candidateIndexDumpText(const DocumentModel& model, const KBL::Element* para,
                                   const CandidateIndexInfo& info);

#endif
