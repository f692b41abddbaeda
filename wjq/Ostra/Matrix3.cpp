/*
 * Products are summed directly, while Inverse and Solve each factor the matrix with Decompose and
 * then substitute into the factors. Decompose must succeed first, because the factors and both
 * permutations used by the substitution come from it. Inverse factors once and solves for three
 * unit vectors.
 */
#include "Ostra/Matrix3.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace
{

// P A Q = L U, with L's unit diagonal and U stored in lu; false when a pivot is zero.
struct Decomposition
{
    Matrix3 lu;
    // rows[i] is the original row now at position i, and columns[i] likewise the original column.
    std::array<int, 3> rows{0, 1, 2};
    std::array<int, 3> columns{0, 1, 2};

    bool Decompose(const Matrix3& a)
    {
        lu = a;
        for (int k = 0; k < 3; ++k)
        {
            // Taking the largest remaining element as pivot keeps the factors in L at magnitude 1
            // or less.
            int pr = k, pc = k;
            double best = 0.0;
            for (int r = k; r < 3; ++r)
                for (int c = k; c < 3; ++c)
                    if (std::fabs(lu.m[r][c]) > best)
                    {
                        best = std::fabs(lu.m[r][c]);
                        pr = r;
                        pc = c;
                    }
            // Only an exact zero stops here, so a nearly singular matrix still decomposes.
            if (best == 0.0)
                return false;
            // Whole rows move, including factors already stored left of column k, so L stays in
            // step with rows.
            std::swap(lu.m[k], lu.m[pr]);
            std::swap(rows[k], rows[pr]);
            for (auto& row : lu.m)
                std::swap(row[k], row[pc]);
            std::swap(columns[k], columns[pc]);
            for (int r = k + 1; r < 3; ++r)
            {
                // The factor takes the place of the element it eliminates: 2 under a pivot of 4
                // leaves 0.5 here.
                lu.m[r][k] /= lu.m[k][k];
                for (int c = k + 1; c < 3; ++c)
                    lu.m[r][c] -= lu.m[r][k] * lu.m[k][c];
            }
        }
        return true;
    }

    std::array<double, 3> Solve(const std::array<double, 3>& b) const
    {
        std::array<double, 3> y{};
        for (int r = 0; r < 3; ++r)
        {
            // Forward substitution takes b in pivoted row order; L's diagonal is 1, so nothing is
            // divided.
            y[r] = b[rows[r]];
            for (int c = 0; c < r; ++c)
                y[r] -= lu.m[r][c] * y[c];
        }
        // Back substitution works in place from the last row up, since each row needs the unknowns
        // after it.
        for (int r = 2; r >= 0; --r)
        {
            for (int c = r + 1; c < 3; ++c)
                y[r] -= lu.m[r][c] * y[c];
            y[r] /= lu.m[r][r];
        }
        std::array<double, 3> x{};
        // Column swaps reordered the unknowns: with columns {2, 0, 1}, y[0] is x[2].
        for (int i = 0; i < 3; ++i)
            x[columns[i]] = y[i];
        return x;
    }
};

} // namespace

Matrix3 Matrix3::Identity()
{
    return Diagonal({1.0, 1.0, 1.0});
}

Matrix3 Matrix3::Diagonal(const std::array<double, 3>& d)
{
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        r.m[i][i] = d[i];
    return r;
}

Matrix3 Matrix3::operator*(const Matrix3& other) const
{
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r.m[i][j] += m[i][k] * other.m[k][j];
    return r;
}

std::array<double, 3> Matrix3::operator*(const std::array<double, 3>& v) const
{
    std::array<double, 3> r{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            r[i] += m[i][k] * v[k];
    return r;
}

Matrix3 Matrix3::Inverse() const
{
    Decomposition d;
    if (!d.Decompose(*this))
        throw std::invalid_argument("matrix is not invertable!");
    Matrix3 inverse;
    for (int c = 0; c < 3; ++c)
    {
        // Solving for unit vector c gives column c of the inverse.
        std::array<double, 3> e{};
        e[c] = 1.0;
        const std::array<double, 3> x = d.Solve(e);
        for (int r = 0; r < 3; ++r)
            inverse.m[r][c] = x[r];
    }
    return inverse;
}

std::array<double, 3> Matrix3::Solve(const std::array<double, 3>& b) const
{
    Decomposition d;
    if (!d.Decompose(*this))
        throw std::invalid_argument("matrix LR solution does not exist!");
    return d.Solve(b);
}
