#pragma once

#include "core/formula_set.h"

#include <initializer_list>
#include <utility>

namespace mv::test {

// The built-in formulas with a few entries replaced.
inline FormulaTexts formulasWith(std::initializer_list<std::pair<int, QString>> changes)
{
    FormulaTexts texts = builtInFormulas();
    for (const auto& [index, text] : changes)
        texts[size_t(index)] = text;
    return texts;
}

} // namespace mv::test
