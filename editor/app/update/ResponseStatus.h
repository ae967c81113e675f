#ifndef EDITOR_APP_UPDATE_RESPONSESTATUS_H
#define EDITOR_APP_UPDATE_RESPONSESTATUS_H

// The status code of an HTTP response from the text of its header, whose
// first line is the status line "HTTP/1.x 200 OK"; 0 when that line is not
// one (no "HTTP/" version, no blank, not three digits followed by a blank or
// the line's end).
int responseStatus(const char* header, unsigned length);

#endif
