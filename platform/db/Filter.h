/*
 * Builds a tree of conditions on named fields for other code to walk. Leaf conditions carry a
 * field name and a value, the combining ones only their parts; both come from the static makers,
 * as there are no setters. Nothing here evaluates a condition: a reader looks at op() first, then
 * takes field(), value() and nocase() from a leaf, or parts() from a combination.
 */
#pragma once

// Record filters as predicates over field values. A filter never holds SQL:
// fields are checked against the table's declaration and values are bound.

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class Filter {
public:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Blank, NotBlank, Contains, StartsWith, In, And, Or, Not, True };

    Filter() : op_(Op::True) {}
    static Filter Eq(const QString& f, const QVariant& v) { return Leaf(Op::Eq, f, v); }
    static Filter Ne(const QString& f, const QVariant& v) { return Leaf(Op::Ne, f, v); }
    static Filter Lt(const QString& f, const QVariant& v) { return Leaf(Op::Lt, f, v); }
    static Filter Le(const QString& f, const QVariant& v) { return Leaf(Op::Le, f, v); }
    static Filter Gt(const QString& f, const QVariant& v) { return Leaf(Op::Gt, f, v); }
    static Filter Ge(const QString& f, const QVariant& v) { return Leaf(Op::Ge, f, v); }
    static Filter Blank(const QString& f) { return Leaf(Op::Blank, f, {}); }
    static Filter NotBlank(const QString& f) { return Leaf(Op::NotBlank, f, {}); }
    // Text comparisons; caseInsensitive folds case (Unicode).
    static Filter Contains(const QString& f, const QString& v, bool caseInsensitive = true) {
        Filter x = Leaf(Op::Contains, f, v);
        x.nocase_ = caseInsensitive;
        return x;
    }
    static Filter StartsWith(const QString& f, const QString& v, bool caseInsensitive = true) {
        Filter x = Leaf(Op::StartsWith, f, v);
        x.nocase_ = caseInsensitive;
        return x;
    }
    // The whole list becomes the single value of the leaf, so value() has to be read as a
    // QVariantList.
    static Filter In(const QString& f, const QVariantList& values) { return Leaf(Op::In, f, values); }
    // An empty list still gives an And node, so IsTrue is false for it.
    static Filter All(std::vector<Filter> parts) { return Node(Op::And, std::move(parts)); }
    static Filter Any(std::vector<Filter> parts) { return Node(Op::Or, std::move(parts)); }
    static Filter Not(Filter f) { return Node(Op::Not, {std::move(f)}); }

    // Nests instead of flattening: a && b && c becomes And(And(a, b), c). As an overloaded
    // operator it evaluates both sides; there is no short circuit.
    Filter operator&&(const Filter& o) const { return All({*this, o}); }
    Filter operator||(const Filter& o) const { return Any({*this, o}); }

    bool IsTrue() const { return op_ == Op::True; }
    Op op() const { return op_; }
    const QString& field() const { return field_; }
    const QVariant& value() const { return value_; }
    bool nocase() const { return nocase_; }
    const std::vector<Filter>& parts() const { return parts_; }

private:
    static Filter Leaf(Op op, const QString& f, const QVariant& v) {
        Filter x;
        x.op_ = op;
        x.field_ = f;
        x.value_ = v;
        return x;
    }
    static Filter Node(Op op, std::vector<Filter> parts) {
        Filter x;
        x.op_ = op;
        x.parts_ = std::move(parts);
        return x;
    }
    Op op_;
    QString field_;
    QVariant value_;
    // Only Contains and StartsWith set this; for the other operations it stays false.
    bool nocase_ = false;
    std::vector<Filter> parts_;
};

}  // namespace db
