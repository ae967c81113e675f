#ifndef EDITOR_APP_UPDATEDIALOGS_UPDATEDIALOGIDS_H
#define EDITOR_APP_UPDATEDIALOGS_UPDATEDIALOGIDS_H

// The control ids of the update's dialogs, shared by their templates and
// their code. The connection dialog's fields are those of UpdateProxyForm.
#define IDC_UPDATE_CONNECTION 2037
#define IDC_PROXY_GROUP -1
#define IDC_PROXY_DIRECT 40027
#define IDC_PROXY_IE 40028
#define IDC_PROXY_MANUAL 40029
#define IDC_PROXY_ADDRESS_LABEL 1902
#define IDC_PROXY_ADDRESS 40026
#define IDC_PROXY_PORT_LABEL 1901
#define IDC_PROXY_PORT 40030
#define IDC_PROGRESS_STATUS 2034
#define IDC_PROGRESS_BAR 1055
#define IDC_PROGRESS_DETAIL 2035

// Sent by the progress dialog to itself when the worker is done.
#define WM_UPDATE_WORKER_DONE (WM_USER + 120)

#endif
