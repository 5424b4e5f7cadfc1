#include "CMFSSaveOptionView.h"

// Nothing to start until the page has its options and the run.
void CMFSSaveOptionView::OnSave() {}
