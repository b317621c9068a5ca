// The vector kernels, written once over a vector type V (Vec128 in
// KernelsSse41.cpp, Vec256 in KernelsAvx2.cpp) and included by each of those
// files inside its own unnamed namespace, so each set is compiled for its
// instruction set alone. V gives: T, kLanes16, zero, load16, store16,
// set1_32, unpacklo16/hi16, madd, add32, sub32, srai32<n>, packs32,
// loadBytes, storeBytes (kLanes16 bytes widened to / narrowed from 16 bits).
//
// Every kernel gives the samples of its C version in KernelsC.cpp.

// Coefficient pairs (M[k][n], M[k2][n]) packed for madd, low half first.
constexpr int32_t pairWord(int a, int b) {
    return static_cast<int32_t>((static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(a) & 0xFFFF));
}

// One N-point inverse DCT down the columns of a chunk of kLanes16 columns:
// in[k] holds coefficient row k (rows from nz on are zero); lo/hi receive the
// 32-bit sums of output row n for the two halves of the chunk.
template <class V, int N>
inline void columnIdct(const typename V::T* in, int step, int nz, typename V::T* lo, typename V::T* hi) {
    using T = typename V::T;
    constexpr int log2N = N == 4 ? 2 : N == 8 ? 3 : N == 16 ? 4 : 5;
    if constexpr (N == 4) {
        const T z = V::zero();
        const T r2 = nz > 2 ? in[2 * step] : z;
        const T a = V::unpacklo16(in[0], r2), b = V::unpackhi16(in[0], r2);
        const T p0 = V::set1_32(pairWord(64, 64)), p1 = V::set1_32(pairWord(64, -64));
        const T e0l = V::madd(a, p0), e0h = V::madd(b, p0), e1l = V::madd(a, p1), e1h = V::madd(b, p1);
        if (nz > 1) {
            const T r3 = nz > 3 ? in[3 * step] : z;
            const T c = V::unpacklo16(in[step], r3), d = V::unpackhi16(in[step], r3);
            const T q0 = V::set1_32(pairWord(83, 36)), q1 = V::set1_32(pairWord(36, -83));
            const T o0l = V::madd(c, q0), o0h = V::madd(d, q0), o1l = V::madd(c, q1), o1h = V::madd(d, q1);
            lo[0] = V::add32(e0l, o0l), hi[0] = V::add32(e0h, o0h);
            lo[3] = V::sub32(e0l, o0l), hi[3] = V::sub32(e0h, o0h);
            lo[1] = V::add32(e1l, o1l), hi[1] = V::add32(e1h, o1h);
            lo[2] = V::sub32(e1l, o1l), hi[2] = V::sub32(e1h, o1h);
        } else {
            lo[0] = lo[3] = e0l, hi[0] = hi[3] = e0h;
            lo[1] = lo[2] = e1l, hi[1] = hi[2] = e1h;
        }
    } else {
        T elo[N / 2], ehi[N / 2];
        columnIdct<V, N / 2>(in, 2 * step, (nz + 1) / 2, elo, ehi);
        // Odd rows 1, 3, 5, ... in pairs (1, 3), (5, 7), ...
        constexpr int kPairs = N / 4;
        T pl[kPairs], ph[kPairs];
        int pairs = 0;
        const T z = V::zero();
        for (int k = 1; k < nz && pairs < kPairs; k += 4, ++pairs) {
            const T second = k + 2 < nz ? in[(k + 2) * step] : z;
            pl[pairs] = V::unpacklo16(in[k * step], second);
            ph[pairs] = V::unpackhi16(in[k * step], second);
        }
        for (int n = 0; n < N / 2; ++n) {
            T ol = z, oh = z;
            for (int j = 0; j < pairs; ++j) {
                const T w = V::set1_32(pairWord(kDct.at(log2N, 4 * j + 1, n), kDct.at(log2N, 4 * j + 3, n)));
                ol = V::add32(ol, V::madd(pl[j], w));
                oh = V::add32(oh, V::madd(ph[j], w));
            }
            lo[n] = V::add32(elo[n], ol), hi[n] = V::add32(ehi[n], oh);
            lo[N - 1 - n] = V::sub32(elo[n], ol), hi[N - 1 - n] = V::sub32(ehi[n], oh);
        }
    }
}

// Transposes an 8x8 block of 16-bit values held in registers.
inline void transpose8x8(const __m128i r[8], __m128i out[8]) {
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    out[0] = _mm_unpacklo_epi64(b0, b4), out[1] = _mm_unpackhi_epi64(b0, b4);
    out[2] = _mm_unpacklo_epi64(b1, b5), out[3] = _mm_unpackhi_epi64(b1, b5);
    out[4] = _mm_unpacklo_epi64(b2, b6), out[5] = _mm_unpackhi_epi64(b2, b6);
    out[6] = _mm_unpacklo_epi64(b3, b7), out[7] = _mm_unpackhi_epi64(b3, b7);
}

// Transposes an 8x8 block of 16-bit values in memory.
inline void transpose8x8(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride) {
    __m128i r[8], out[8];
    for (int i = 0; i < 8; ++i)
        r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * srcStride));
    transpose8x8(r, out);
    for (int i = 0; i < 8; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * dstStride), out[i]);
}

// Transposes the first `cols` columns (rounded up to 8) of an N x N block:
// dst receives that many rows.
template <int N>
inline void transposeBlock(const int16_t* src, int16_t* dst, int cols = N) {
    for (int by = 0; by < N; by += 8)
        for (int bx = 0; bx < cols; bx += 8)
            transpose8x8(src + by * N + bx, N, dst + bx * N + by, N);
}

// One stage over the whole block: the columns of `src` into `dst`, rounded
// by `Shift`; rows from nzRows on and columns from nzCols on are zero.
template <class V, int N, int Shift>
inline void idctStage(const int16_t* src, int nzRows, int nzCols, int16_t* dst) {
    using T = typename V::T;
    constexpr int W = V::kLanes16;
    const T round = V::set1_32(1 << (Shift - 1));
    const int nz = nzRows;
    const int chunks = (nzCols + W - 1) / W;
    for (int cx = 0; cx < chunks * W; cx += W) {
        T in[N], lo[N], hi[N];
        in[0] = V::zero();  // read even when every row is zero
        for (int k = 0; k < nz; ++k)
            in[k] = V::load16(src + k * N + cx);
        columnIdct<V, N>(in, 1, nz, lo, hi);
        for (int n = 0; n < N; ++n)
            V::store16(dst + n * N + cx, V::packs32(V::template srai32<Shift>(V::add32(lo[n], round)),
                                                    V::template srai32<Shift>(V::add32(hi[n], round))));
    }
    for (int cx = chunks * W; cx < N; cx += W)
        for (int n = 0; n < N; ++n)
            V::store16(dst + n * N + cx, V::zero());
}

// Adds a block of 16-bit residuals to the prediction, with the clip to 0..255
// (the saturating add keeps levels at the ends of the 16-bit range exact).
template <int N>
inline void addResidual(uint8_t* dst, ptrdiff_t stride, const int16_t* res) {
    for (int y = 0; y < N; ++y) {
        uint8_t* row = dst + y * stride;
        if constexpr (N == 4) {
            __m128i p = _mm_cvtepu8_epi16(_mm_cvtsi32_si128(*reinterpret_cast<const int32_t*>(row)));
            __m128i r = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(res + y * 4));
            const int32_t v = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_adds_epi16(p, r), p));
            std::memcpy(row, &v, 4);
        } else {
            for (int x = 0; x < N; x += 8) {
                __m128i p = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x)));
                __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(res + y * N + x));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(_mm_adds_epi16(p, r), p));
            }
        }
    }
}

// Adds the transpose of an N x N block of 16-bit residuals (row x, column y)
// to the prediction, each 8x8 tile turned in registers on its way, with the
// clip of addResidual.
template <int N>
inline void addTransposedResidual(uint8_t* dst, ptrdiff_t stride, const int16_t* res) {
    for (int bx = 0; bx < N; bx += 8)
        for (int by = 0; by < N; by += 8) {
            __m128i r[8], out[8];
            for (int i = 0; i < 8; ++i)
                r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(res + (bx + i) * N + by));
            transpose8x8(r, out);
            for (int j = 0; j < 8; ++j) {
                uint8_t* row = dst + (by + j) * stride + bx;
                const __m128i p = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(row), _mm_packus_epi16(_mm_adds_epi16(p, out[j]), p));
            }
        }
}

// The coefficients from row `rows` and column `cols` on are zero; so are the
// first stage's columns from `cols` on, which the second stage then leaves out.
template <class V, int N>
void idctAddSimd(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs, int rows, int cols) {
    alignas(32) int16_t a[N * N], b[N * N];
    idctStage<V, N, 7>(coeffs, rows, cols, a);  // a: first stage, row y, column x
    transposeBlock<N>(a, b, cols);              // b: row x, column y (rows from cols on unread)
    idctStage<V, N, 12>(b, cols, N, a);         // a: row x, column y of the residual
    addTransposedResidual<N>(dst, stride, a);
}

template <class V, int N>
void idctFull(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs) {
    idctAddSimd<V, N>(dst, stride, coeffs, N, N);
}
template <class V, int N>
void idctFirstSubblock(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs) {
    idctAddSimd<V, N>(dst, stride, coeffs, 4, 4);
}
template <class V, int N>
void idctBounded(uint8_t* dst, ptrdiff_t stride, const int16_t* coeffs, int rows, int cols) {
    idctAddSimd<V, N>(dst, stride, coeffs, rows, cols);
}

// clip(p + value) as a saturating byte add or subtract.
template <int N>
void addValueSse(uint8_t* dst, ptrdiff_t stride, int value) {
    const int mag = value < 0 ? -value : value;
    const __m128i v = _mm_set1_epi8(static_cast<char>(mag > 255 ? 255 : mag));
    const bool up = value >= 0;
    for (int y = 0; y < N; ++y) {
        uint8_t* row = dst + y * stride;
        if constexpr (N == 4) {
            int32_t w;
            std::memcpy(&w, row, 4);
            __m128i p = _mm_cvtsi32_si128(w);
            p = up ? _mm_adds_epu8(p, v) : _mm_subs_epu8(p, v);
            w = _mm_cvtsi128_si32(p);
            std::memcpy(row, &w, 4);
        } else if constexpr (N == 8) {
            __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row));
            p = up ? _mm_adds_epu8(p, v) : _mm_subs_epu8(p, v);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row), p);
        } else {
            for (int x = 0; x < N; x += 16) {
                __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                p = up ? _mm_adds_epu8(p, v) : _mm_subs_epu8(p, v);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), p);
            }
        }
    }
}

template <int N>
void bypassAddSse(uint8_t* dst, ptrdiff_t stride, const int16_t* levels) {
    addResidual<N>(dst, stride, levels);
}

[[maybe_unused]] void transformSkip4Sse(uint8_t* dst, ptrdiff_t stride, const int16_t* d) {
    alignas(16) int16_t res[16];
    for (int i = 0; i < 16; i += 8) {
        // (d + 16) >> 5 without 16-bit overflow: in 32 bits.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = _mm_srai_epi32(_mm_add_epi32(_mm_cvtepi16_epi32(v), _mm_set1_epi32(16)), 5);
        const __m128i hi =
            _mm_srai_epi32(_mm_add_epi32(_mm_cvtepi16_epi32(_mm_srli_si128(v, 8)), _mm_set1_epi32(16)), 5);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(res + i), _mm_packs_epi32(lo, hi));
    }
    addResidual<4>(dst, stride, res);
}

// Planar: per row, eight samples at a time in 16 bits (the sums stay below 2^15).
template <int N>
void planarSse(uint8_t* dst, ptrdiff_t stride, const uint8_t* top, const uint8_t* left) {
    constexpr int shift = N == 8 ? 4 : N == 16 ? 5 : 6;
    const __m128i topRight = _mm_set1_epi16(top[N]), bottomLeft = _mm_set1_epi16(left[N]);
    for (int x0 = 0; x0 < N; x0 += 8) {
        const __m128i t = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + x0)));
        const __m128i xs =
            _mm_add_epi16(_mm_set1_epi16(static_cast<int16_t>(x0)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
        const __m128i wLeft = _mm_sub_epi16(_mm_set1_epi16(N - 1), xs);  // N - 1 - x
        const __m128i wRight = _mm_add_epi16(xs, _mm_set1_epi16(1));     // x + 1
        const __m128i base = _mm_add_epi16(_mm_mullo_epi16(wRight, topRight), _mm_set1_epi16(N));
        for (int y = 0; y < N; ++y) {
            __m128i v = _mm_add_epi16(base, _mm_mullo_epi16(wLeft, _mm_set1_epi16(left[y])));
            v = _mm_add_epi16(v, _mm_mullo_epi16(t, _mm_set1_epi16(static_cast<int16_t>(N - 1 - y))));
            v = _mm_add_epi16(v, _mm_mullo_epi16(bottomLeft, _mm_set1_epi16(static_cast<int16_t>(y + 1))));
            v = _mm_srli_epi16(v, shift);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + y * stride + x0), _mm_packus_epi16(v, v));
        }
    }
}

// Transposes an 8x8 block of bytes.
inline void transposeBytes8x8(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride) {
    __m128i r[8];
    for (int i = 0; i < 8; ++i)
        r[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i * srcStride));
    const __m128i t0 = _mm_unpacklo_epi8(r[0], r[1]), t1 = _mm_unpacklo_epi8(r[2], r[3]);
    const __m128i t2 = _mm_unpacklo_epi8(r[4], r[5]), t3 = _mm_unpacklo_epi8(r[6], r[7]);
    const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
    const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
    const __m128i v[4] = {_mm_unpacklo_epi32(u0, u2), _mm_unpackhi_epi32(u0, u2), _mm_unpacklo_epi32(u1, u3),
                          _mm_unpackhi_epi32(u1, u3)};
    for (int i = 0; i < 4; ++i) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + (2 * i) * dstStride), v[i]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + (2 * i + 1) * dstStride), _mm_srli_si128(v[i], 8));
    }
}

// One predicted row of kLanes16 * 2 samples or fewer from the reference at r.
template <int N>
inline void angularRowSse(uint8_t* out, const uint8_t* r, int fact) {
    if (fact == 0) {
        if constexpr (N == 8)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r)));
        else
            for (int x = 0; x < N; x += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x)));
        return;
    }
    const __m128i w = _mm_set1_epi16(static_cast<int16_t>((fact << 8) | (32 - fact)));
    const __m128i round = _mm_set1_epi16(16);
    if constexpr (N == 8) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + 1));
        __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_maddubs_epi16(_mm_unpacklo_epi8(a, b), w), round), 5);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
    } else {
        for (int x = 0; x < N; x += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x + 1));
            const __m128i lo =
                _mm_srli_epi16(_mm_add_epi16(_mm_maddubs_epi16(_mm_unpacklo_epi8(a, b), w), round), 5);
            const __m128i hi =
                _mm_srli_epi16(_mm_add_epi16(_mm_maddubs_epi16(_mm_unpackhi_epi8(a, b), w), round), 5);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
        }
    }
}

template <int N>
void angularSse(uint8_t* dst, ptrdiff_t stride, const uint8_t* ref, int angle, bool transposed) {
    alignas(16) uint8_t tmp[N * N];
    uint8_t* out = transposed ? tmp : dst;
    const ptrdiff_t outStride = transposed ? N : stride;
    for (int y = 0; y < N; ++y) {
        const int pos = (y + 1) * angle;
        angularRowSse<N>(out + y * outStride, ref + (pos >> 5) + 1, pos & 31);
    }
    if (transposed)
        for (int by = 0; by < N; by += 8)
            for (int bx = 0; bx < N; bx += 8)
                transposeBytes8x8(tmp + by * N + bx, N, dst + bx * stride + by, stride);
}

// 4x4 inverse transforms (the DST or the DCT): the first stage pairs
// coefficient rows for madd, the second broadcasts pairs of a row against the
// interleaved matrix columns; no transposes.
template <bool Dst>
constexpr int m4(int k, int n) {
    return Dst ? kDst4[k][n] : kDct.at(2, k, n);
}

template <bool Dst>
void transform4x4Sse(uint8_t* dst, ptrdiff_t stride, const int16_t* c) {
    const __m128i r0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c));
    const __m128i r1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + 4));
    const __m128i r2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + 8));
    const __m128i r3 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + 12));
    const __m128i a = _mm_unpacklo_epi16(r0, r1), b = _mm_unpacklo_epi16(r2, r3);
    const __m128i round1 = _mm_set1_epi32(64);
    __m128i g[4];
    for (int y = 0; y < 4; ++y) {
        const __m128i s = _mm_add_epi32(_mm_madd_epi16(a, _mm_set1_epi32(pairWord(m4<Dst>(0, y), m4<Dst>(1, y)))),
                                        _mm_madd_epi16(b, _mm_set1_epi32(pairWord(m4<Dst>(2, y), m4<Dst>(3, y)))));
        g[y] = _mm_srai_epi32(_mm_add_epi32(s, round1), 7);
    }
    // Rows 0 and 1 of the first stage, then 2 and 3, clipped to 16 bits.
    const __m128i g01 = _mm_packs_epi32(g[0], g[1]), g23 = _mm_packs_epi32(g[2], g[3]);
    const __m128i w01 = _mm_setr_epi16(m4<Dst>(0, 0), m4<Dst>(1, 0), m4<Dst>(0, 1), m4<Dst>(1, 1), m4<Dst>(0, 2),
                                       m4<Dst>(1, 2), m4<Dst>(0, 3), m4<Dst>(1, 3));
    const __m128i w23 = _mm_setr_epi16(m4<Dst>(2, 0), m4<Dst>(3, 0), m4<Dst>(2, 1), m4<Dst>(3, 1), m4<Dst>(2, 2),
                                       m4<Dst>(3, 2), m4<Dst>(2, 3), m4<Dst>(3, 3));
    const __m128i round2 = _mm_set1_epi32(2048);
    // Second stage of one row, from its pairs (k 0, 1) and (k 2, 3) broadcast.
    auto stage2 = [&](__m128i pairs01, __m128i pairs23) {
        const __m128i s = _mm_add_epi32(_mm_madd_epi16(pairs01, w01), _mm_madd_epi16(pairs23, w23));
        return _mm_srai_epi32(_mm_add_epi32(s, round2), 12);
    };
    const __m128i res01 = _mm_packs_epi32(stage2(_mm_shuffle_epi32(g01, 0x00), _mm_shuffle_epi32(g01, 0x55)),
                                          stage2(_mm_shuffle_epi32(g01, 0xAA), _mm_shuffle_epi32(g01, 0xFF)));
    const __m128i res23 = _mm_packs_epi32(stage2(_mm_shuffle_epi32(g23, 0x00), _mm_shuffle_epi32(g23, 0x55)),
                                          stage2(_mm_shuffle_epi32(g23, 0xAA), _mm_shuffle_epi32(g23, 0xFF)));
    for (int pair = 0; pair < 2; ++pair) {
        uint8_t* p0 = dst + (2 * pair) * stride;
        uint8_t* p1 = p0 + stride;
        int32_t w0, w1;
        std::memcpy(&w0, p0, 4);
        std::memcpy(&w1, p1, 4);
        const __m128i pred = _mm_cvtepu8_epi16(_mm_unpacklo_epi32(_mm_cvtsi32_si128(w0), _mm_cvtsi32_si128(w1)));
        const __m128i out = _mm_packus_epi16(_mm_adds_epi16(pred, pair ? res23 : res01), pred);
        w0 = _mm_cvtsi128_si32(out);
        w1 = _mm_cvtsi128_si32(_mm_srli_si128(out, 4));
        std::memcpy(p0, &w0, 4);
        std::memcpy(p1, &w1, 4);
    }
}
