#include "kbl/base/ProcessingInstruction.h"

#include "kbl/base/XMLOutputter.h"

namespace KBL {

ProcessingInstruction::ProcessingInstruction(Document* owner, const TSubString<char>* target,
                                             const TSubString<char>* data)
    : Node(owner, PROCESSING_INSTRUCTION_NODE, data) {
    if (target) {
        setNodeName(*target);
    } else {
        TString<char> empty;
        setNodeName(empty);
    }
}

ProcessingInstruction::~ProcessingInstruction() {}

Node* ProcessingInstruction::cloneNode(bool) const {
    // The copy constructor keeps the name atom, which is what naming the
    // clone by the source's name gives within one document.
    return new ProcessingInstruction(*this);
}

void ProcessingInstruction::output(XMLOutputter& out) const {
    out.putLiteral("<?");
    out.putString(*getNodeName());
    if (nodeValue.length() != 0) {
        out.putLiteral(" ");
        out.putPIData(nodeValue);
    }
    out.putLiteral("?>");
}

} // namespace KBL
