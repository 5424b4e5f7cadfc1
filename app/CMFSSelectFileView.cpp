#include "CMFSSelectFileView.h"

// Nothing to move on with until the page has its file list.
void CMFSSelectFileView::OnRepairAndSave() {}
