#ifndef EDITOR_APP_USERDICDIALOGS_USERDICDIALOGIDS_H
#define EDITOR_APP_USERDICDIALOGS_USERDICDIALOGIDS_H

// The control ids of the user dictionary manager's three dialogs, shared by
// their templates (the editor's and vrnuser's) and their code.
#define IDC_VRNU_ADD 131
#define IDC_VRNU_CHANGE 132
#define IDC_VRNU_SEARCH 133
#define IDC_VRNU_DELETE 134
#define IDC_VRNU_CLOSE 135
#define IDC_VRNU_CANCEL 136
#define IDC_VRNU_LIST 137
#define IDC_VRNU_UPDATE 138
#define IDC_VRNU_WORD 139
#define IDC_VRNU_READING 140
#define IDC_VRNU_PART 141
#define IDC_VRNU_ACTION 142
#define IDC_VRNU_ITEM 143

// The second id each command of the main dialog answers to.
#define IDC_VRNU_ADD2 120
#define IDC_VRNU_CHANGE2 121
#define IDC_VRNU_SEARCH2 122
#define IDC_VRNU_DELETE2 123
#define IDC_VRNU_CANCEL2 124
#define IDC_VRNU_CLOSE2 125
#define IDC_VRNU_UPDATE2 126
// In the sub-dialogs: focus to the word, the reading, the part of speech;
// the action's second id.
#define IDC_VRNU_TO_WORD 127
#define IDC_VRNU_TO_READING 128
#define IDC_VRNU_TO_PART 129
#define IDC_VRNU_ACTION2 130

#endif
