// The assembly menu's button column, top to bottom as it stands on screen.
#include "frmzczp.h"

#include "resources/ReturnArrow.h"

const std::array<frmzczp::Button, 9> &frmzczp::buttons()
{
    static const std::array<Button, 9> table = {{
        // index, Left, Top, Width, Height, plain, highlighted, opens, words on the picture
        {0, 9870, 2250, 2055, 360, 348, 355, "frmzpxgear", u"行星齿轮总成"},
        {3, 9870, 2925, 2055, 360, 351, 358, "frmzpc2", u"C2总成"},
        {1, 9870, 3615, 2055, 360, 349, 356, "frmzpcsq", u"差速器总成"},
        {4, 9870, 4290, 2055, 360, 352, 359, "frmzpc4", u"C4总成"},
        {2, 9870, 4980, 2055, 360, 350, 357, "frmzpc1c3", u"C1_C3总成"},
        {5, 9870, 5655, 2055, 360, 353, 361, "frmzpassemble", u"总体结构"},
        {8, 9870, 6330, 2070, 360, 327, 363, "frmzpBianjuqi", u"变矩器总成"},
        {7, 9870, 7020, 2055, 360, 354, 362, "frmzc_wk", u"总成装配(壳)"},
        {6, art::ReturnArrowLeft, art::ReturnArrowTop, art::ReturnArrowWidth, art::ReturnArrowHeight,
         art::ReturnArrowBitmap, art::ReturnArrowHighlightedBitmap, nullptr, u"返回"},
    }};
    return table;
}
