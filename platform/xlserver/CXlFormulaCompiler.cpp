#include "CXlFormulaCompiler.h"

bool CompileFormula(std::u16string_view, const SXlFormulaPlace&, SXlFormula&)
{
    return false;
}
