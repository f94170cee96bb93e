#pragma once
// Parser and evaluator for filter texts in the ADO filter syntax:
//   Name = 'O''Brien' AND (Datum >= #2010-01-31# OR [Wert 2] <> Null)
//   KennNr LIKE 'B1*'
// Field names are found without regard to case (optionally in [brackets]);
// text comparison follows the case option; dates accept ISO (yyyy-mm-dd
// [hh:nn[:ss]]) and the process's short date format.

#include "platform/rtl/sysutils.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class TFilterExpression {
public:
    // Resolves a field name to a column index (-1: unknown field).
    using TResolver = std::function<int(const QString& name)>;
    using TValueGetter = std::function<const QVariant&(int column)>;

    // Raises EDatabaseError for a syntax error or an unknown field.
    TFilterExpression(const QString& text, const TResolver& resolver, bool caseInsensitive = false,
                      bool partialCompare = true);
    ~TFilterExpression();
    bool Evaluate(const TValueGetter& value) const;
    bool IsEmpty() const;

    // Compares two values as the filter does: <0, 0, >0; Null sorts first.
    static int CompareValues(const QVariant& a, const QVariant& b, bool caseInsensitive);
    // LIKE with '*'/'%' (any run) and '?'/'_' (one character).
    static bool Like(const QString& text, const QString& pattern, bool caseInsensitive);

    struct Node;

private:
    std::shared_ptr<Node> FRoot;
    bool FCaseInsensitive;
};
