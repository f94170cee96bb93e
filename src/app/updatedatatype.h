#pragma once
// The kinds of derived values that the derived-value update recomputes, and a
// set of them. The set is stored in one byte, bit n for ordinal n; the
// ordinals are fixed because sets are handed around as bytes.

#include <cstdint>
#include <initializer_list>

enum class TUpdateDatatype : std::uint8_t {
    udtLevel = 0,        // water levels and logged depths relative to sea level
    udtAnalysis = 1,     // analysis values in standard units
    udtRate = 2,         // rates (no step recomputes them)
    udtIonBalance = 3,   // ion sums and ion ratios
    udtFilterScreen = 4, // filter screens relative to sea level (with levels or analyses)
    udtWellDepth = 5,    // well depths (no step recomputes them)
};

constexpr TUpdateDatatype udtLevel = TUpdateDatatype::udtLevel;
constexpr TUpdateDatatype udtAnalysis = TUpdateDatatype::udtAnalysis;
constexpr TUpdateDatatype udtRate = TUpdateDatatype::udtRate;
constexpr TUpdateDatatype udtIonBalance = TUpdateDatatype::udtIonBalance;
constexpr TUpdateDatatype udtFilterScreen = TUpdateDatatype::udtFilterScreen;
constexpr TUpdateDatatype udtWellDepth = TUpdateDatatype::udtWellDepth;

// A set of data types in one byte: bit n stands for ordinal n.
class TUpdateDatatypeSet {
public:
    constexpr TUpdateDatatypeSet() = default;
    constexpr TUpdateDatatypeSet(std::initializer_list<TUpdateDatatype> members)
    {
        for (TUpdateDatatype m : members)
            Include(m);
    }

    static constexpr TUpdateDatatypeSet FromByte(std::uint8_t bits)
    {
        TUpdateDatatypeSet s;
        s.FBits = bits;
        return s;
    }
    constexpr std::uint8_t ToByte() const { return FBits; }

    constexpr bool Contains(TUpdateDatatype m) const
    {
        return (FBits & Bit(m)) != 0;
    }
    constexpr void Include(TUpdateDatatype m) { FBits = std::uint8_t(FBits | Bit(m)); }
    constexpr void Exclude(TUpdateDatatype m) { FBits = std::uint8_t(FBits & ~Bit(m)); }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr void Clear() { FBits = 0; }

    constexpr TUpdateDatatypeSet operator|(TUpdateDatatypeSet o) const
    {
        return FromByte(std::uint8_t(FBits | o.FBits));
    }
    constexpr TUpdateDatatypeSet operator&(TUpdateDatatypeSet o) const
    {
        return FromByte(std::uint8_t(FBits & o.FBits));
    }
    constexpr TUpdateDatatypeSet& operator|=(TUpdateDatatypeSet o)
    {
        FBits = std::uint8_t(FBits | o.FBits);
        return *this;
    }
    constexpr bool operator==(const TUpdateDatatypeSet&) const = default;

private:
    static constexpr std::uint8_t Bit(TUpdateDatatype m)
    {
        return std::uint8_t(1u << unsigned(m));
    }
    std::uint8_t FBits = 0;
};
