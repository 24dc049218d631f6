// Kept until its inputs change: a pass that keeps what it drew records what it drew it
// from, and draws again only when the inputs it would draw from now differ. The shadow
// map and the cube map (its still layer and its faces) keep their drawings this way.
#pragma once

#include <optional>

namespace QORV
{

template <typename Inputs>
class KeptInputs
{
public:
    // Nothing drawn yet: no inputs kept.
    bool IsEmpty() const { return !m_oInputs; }
    // True before the first drawing, and whenever inputs differ from the kept ones.
    bool HasChanged(const Inputs& inputs) const { return !m_oInputs || !(*m_oInputs == inputs); }
    // After drawing from inputs; a change of inputs counts one generation more.
    void Keep(const Inputs& inputs)
    {
        if (HasChanged(inputs))
            ++m_nGeneration;
        m_oInputs = inputs;
    }
    // How many times the kept inputs have changed, so that readers know when the drawing did.
    unsigned int GetGeneration() const { return m_nGeneration; }

private:
    std::optional<Inputs> m_oInputs;
    unsigned int m_nGeneration = 0;
};

} // namespace QORV
