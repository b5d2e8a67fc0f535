#pragma once
// The affine map of a call or a reference: x' = a·x + c·y + tx, y' = b·x + d·y + ty.

struct TransformMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static TransformMatrix Identity() { return {}; }
    static TransformMatrix Translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool operator==(const TransformMatrix&) const = default;
};

// `first` applied first, then `then`.
inline TransformMatrix Compose(const TransformMatrix& first, const TransformMatrix& then) {
    return {first.a * then.a + first.b * then.c,
            first.a * then.b + first.b * then.d,
            first.c * then.a + first.d * then.c,
            first.c * then.b + first.d * then.d,
            first.tx * then.a + first.ty * then.c + then.tx,
            first.tx * then.b + first.ty * then.d + then.ty};
}
