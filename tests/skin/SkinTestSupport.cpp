#include "SkinTestSupport.h"

namespace skin_test {

BEGIN_MESSAGE_MAP(SkinDialog, CWnd)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

}  // namespace skin_test
