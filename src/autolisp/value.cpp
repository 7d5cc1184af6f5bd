// SPDX-License-Identifier: GPL-3.0-or-later
#include "value.h"

#include <algorithm>
#include <atomic>

namespace autolisp {

namespace {

std::atomic<std::int64_t> g_liveBytes{0};

template <typename Made>
Made counted(Made object)
{
    account(*object);
    return object;
}

} // namespace

std::int64_t liveValueBytes()
{
    return g_liveBytes.load(std::memory_order_relaxed);
}

void account(Object &object)
{
    object.footprint = kValueObjectBytes + object.text.capacity();
    if (object.function) {
        object.footprint
            += sizeof(Function) + (object.function->parameters.size() + object.function->locals.size()) * sizeof(Value);
    }
    g_liveBytes.fetch_add(std::int64_t(object.footprint), std::memory_order_relaxed);
}

Object::~Object()
{
    g_liveBytes.fetch_sub(std::int64_t(footprint), std::memory_order_relaxed);
    // What this object alone still holds is let go of here, a level at a time, so that a list of a
    // million cells or a chain of functions each quoting the one before frees without deep recursion.
    std::vector<Value> pending;
    const auto takeIfLast = [&pending](Value &child) {
        if (child && child.use_count() == 1)
            pending.push_back(std::move(child));
    };
    const auto takeChildren = [&takeIfLast](Object &object) {
        takeIfLast(object.car);
        takeIfLast(object.cdr);
        if (object.function && object.function.use_count() == 1) {
            auto &definition = const_cast<Function &>(*object.function); // ours alone, as above
            takeIfLast(definition.body);
            for (Value &symbol : definition.parameters)
                takeIfLast(symbol);
            for (Value &symbol : definition.locals)
                takeIfLast(symbol);
        }
    };
    takeChildren(*this);
    while (!pending.empty()) {
        Value cell = std::move(pending.back());
        pending.pop_back();
        takeChildren(*const_cast<Object *>(cell.get())); // the last owner: nobody else sees it
    }
}

Value makeInteger(std::int32_t number)
{
    auto object = std::make_shared<Object>();
    object->type = Type::Integer;
    object->integer = number;
    return counted(object);
}

Value makeReal(double number)
{
    auto object = std::make_shared<Object>();
    object->type = Type::Real;
    object->real = number;
    return counted(object);
}

Value makeString(std::string text)
{
    auto object = std::make_shared<Object>();
    object->type = Type::String;
    object->text = std::move(text);
    return counted(object);
}

Value makeCatchAllError(std::string message)
{
    auto object = std::make_shared<Object>();
    object->type = Type::CatchAllError;
    object->text = std::move(message);
    return counted(object);
}

Value makeEntityName(std::int32_t handle)
{
    auto object = std::make_shared<Object>();
    object->type = Type::EntityName;
    object->integer = handle;
    return counted(object);
}

Value cons(Value car, Value cdr)
{
    auto object = std::make_shared<Object>();
    object->type = Type::List;
    object->car = std::move(car);
    object->cdr = std::move(cdr);
    return counted(object);
}

Value makeList(const std::vector<Value> &items)
{
    Value list;
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        list = cons(*item, list);
    return list;
}

double numberOf(const Value &number)
{
    return number->type == Type::Integer ? double(number->integer) : number->real;
}

std::vector<Value> listItems(Value list)
{
    std::vector<Value> items;
    for (; isA(list, Type::List); list = list->cdr)
        items.push_back(list->car);
    return items;
}

namespace {

// Deeper than this in their first elements, two lists are taken for different: a comparison that
// recursed without end would crash the host.
constexpr int kMaxCompareDepth = 100;

constexpr long long kStepsBetweenCharges = 4096;

void chargeAsItGoes(ComparisonWork &work)
{
    const long long steps = work.cells + work.bytes / 8;
    if (work.charge && steps - work.charged >= kStepsBetweenCharges) {
        work.charge(steps - work.charged);
        work.charged = steps;
    }
}

bool equalAt(Value a, Value b, int depth, ComparisonWork &work)
{
    for (;; ++work.cells) {
        chargeAsItGoes(work);
        if (a == b)
            return true;
        if (!a || !b)
            return false;
        if (isNumber(a) && isNumber(b))
            return numberOf(a) == numberOf(b);
        if (a->type != b->type)
            return false;
        switch (a->type) {
        case Type::String:
        case Type::Symbol:
            work.bytes += (long long)std::min(a->text.size(), b->text.size());
            return a->text == b->text;
        case Type::EntityName:
            return a->integer == b->integer;
        case Type::List:
            if (depth >= kMaxCompareDepth || !equalAt(a->car, b->car, depth + 1, work))
                return false;
            a = a->cdr;
            b = b->cdr;
            break;
        default:
            return false;
        }
    }
}

} // namespace

bool equalValues(const Value &a, const Value &b, ComparisonWork *work)
{
    if (work)
        return equalAt(a, b, 0, *work);
    ComparisonWork counted;
    return equalAt(a, b, 0, counted);
}

} // namespace autolisp
