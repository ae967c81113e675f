/*
 * Starts the document, then its page; the page is not tried when the document fails.
 */
#include "editor/print/RawSpooler.h"

bool startRawDocument(RawSpooler& spooler) { return spooler.startDocument() && spooler.startPage(); }
