#include "FuzzTargets.h"

const std::vector<FuzzTarget>& FuzzTargets()
{
    static const std::vector<FuzzTarget> targets = {
        {"scan", FuzzScanFile},
        {"compound_file", FuzzCompoundFile},
        {"globals", FuzzGlobalsWalk},
        {"worksheets", FuzzWorksheets},
        {"parse", FuzzParseJob},
        {"save", FuzzSave},
        {"formula", FuzzFormulaText},
        {"numfmt", FuzzNumberFormat},
        {"automation_formula", FuzzAutomationFormula},
    };
    return targets;
}

const FuzzTarget* FindFuzzTarget(std::string_view name)
{
    for (const FuzzTarget& target : FuzzTargets())
        if (name == target.name)
            return &target;
    return nullptr;
}
