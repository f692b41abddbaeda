#pragma once
// 3 x 3 matrices in double precision for the colour-space arithmetic: products, and inversion and
// solving through an LU decomposition with full pivoting (rows and columns).

#include <array>

struct Matrix3
{
    // Row-major: m[row][column].
    std::array<std::array<double, 3>, 3> m{};

    static Matrix3 Identity();
    static Matrix3 Diagonal(const std::array<double, 3>& d);

    Matrix3 operator*(const Matrix3& other) const;
    std::array<double, 3> operator*(const std::array<double, 3>& v) const;

    // The inverse. A singular matrix raises std::invalid_argument "matrix is not invertable!".
    Matrix3 Inverse() const;
    // x with this * x = b. A singular matrix raises std::invalid_argument
    // "matrix LR solution does not exist!".
    std::array<double, 3> Solve(const std::array<double, 3>& b) const;
};
