// Parsing of the slice segment header (clause 7.3.6.1).
#include "codec/hevdec/SliceHeader.h"

#include "codec/hevdec/Hevdec.h"
#include "codec/hevdec/NalUnit.h"

namespace hevdec {

namespace {

// Turns the bits of one slice segment header into a SliceHeader, checking values against their
// allowed ranges as they are read. parseSliceHeader drives the work: it reads the parameter set
// id, obtains the sets through the resolve callback, then reads the slice-wide fields for an
// independent segment and the entry points for both kinds. Bit order is the contract, since the
// presence or width of many fields depends on ones read earlier. The helpers give field widths,
// count the reference pictures in use and read the weighted prediction table. A range failure
// leaves through one common error code, while codes from the callback and the reference set parser
// pass through unchanged.
int ceilLog2(uint32_t v) {
    int n = 0;
    // The shift is done in 64 bits so that the loop also ends for v above 2^31, where n reaches
    // 32. For v of 0 or 1 the result is 0, for 5 it is 3.
    while ((uint64_t{1} << n) < v)
        ++n;
    return n;
}

int32_t bad() { return streamError(DEC_ERR_BAD_SLICE_HEADER); }

// Needs sliceType and the final numRefIdxActive, because these set how many flags and weights are
// present. Entries without a flag get the neutral weight 1 << denominator and offset 0.
int32_t parsePredWeights(SyntaxReader& r, SliceHeader& sh) {
    PredWeights& w = sh.weights;
    w = PredWeights{};
    w.lumaLog2Denom = r.ue("luma_log2_weight_denom");
    if (w.lumaLog2Denom > 7)
        return bad();
    int32_t deltaChroma = r.se("delta_chroma_log2_weight_denom");
    // The chroma denominator is coded as a difference from the luma one, so both the difference
    // and the sum are checked: luma 5 with delta 3 gives 8 and is refused.
    int32_t chromaDenom = static_cast<int32_t>(w.lumaLog2Denom) + deltaChroma;
    if (deltaChroma < -7 || deltaChroma > 7 || chromaDenom < 0 || chromaDenom > 7)
        return bad();
    w.chromaLog2Denom = static_cast<uint32_t>(chromaDenom);
    const int lists = sh.sliceType == SLICE_B ? 2 : 1;
    for (int l = 0; l < lists; ++l) {
        const int n = static_cast<int>(sh.numRefIdxActive[l]);
        const char* lumaFlag = l == 0 ? "luma_weight_l0_flag" : "luma_weight_l1_flag";
        const char* chromaFlag = l == 0 ? "chroma_weight_l0_flag" : "chroma_weight_l1_flag";
        // All luma flags of a list come first, then all its chroma flags, and only then the
        // weights, so these loops can't be merged with the one below.
        for (int i = 0; i < n; ++i)
            w.lumaFlag[l][i] = r.flag(lumaFlag, i);
        for (int i = 0; i < n; ++i)
            w.chromaFlag[l][i] = r.flag(chromaFlag, i);
        for (int i = 0; i < n; ++i) {
            w.lumaWeight[l][i] = static_cast<int16_t>(1 << w.lumaLog2Denom);
            w.lumaOffset[l][i] = 0;
            if (w.lumaFlag[l][i]) {
                int32_t dw = r.se(l == 0 ? "delta_luma_weight_l0" : "delta_luma_weight_l1", i);
                int32_t off = r.se(l == 0 ? "luma_offset_l0" : "luma_offset_l1", i);
                if (dw < -128 || dw > 127 || off < -128 || off > 127)
                    return bad();
                // With denominator 6 and a delta of -10 the weight is 64 - 10 = 54. The checks on
                // both terms keep the sum within -127 to 255, so the narrowing loses nothing.
                w.lumaWeight[l][i] = static_cast<int16_t>((1 << w.lumaLog2Denom) + dw);
                w.lumaOffset[l][i] = static_cast<int16_t>(off);
            }
            for (int j = 0; j < 2; ++j) {
                w.chromaWeight[l][i][j] = static_cast<int16_t>(1 << w.chromaLog2Denom);
                w.chromaOffset[l][i][j] = 0;
            }
            if (w.chromaFlag[l][i]) {
                for (int j = 0; j < 2; ++j) {
                    int32_t dw = r.se(l == 0 ? "delta_chroma_weight_l0" : "delta_chroma_weight_l1", i, j);
                    int32_t doff = r.se(l == 0 ? "delta_chroma_offset_l0" : "delta_chroma_offset_l1", i, j);
                    if (dw < -128 || dw > 127 || doff < -512 || doff > 511)
                        return bad();
                    int32_t weight = (1 << w.chromaLog2Denom) + dw;
                    // The offset is coded against a prediction that keeps mid-grey 128 in place
                    // under the weight. With denominator 6, weight 74 and doff 5: 128 + 5 - (9472
                    // >> 6) = 133 - 148 = -15. The result is then clipped to the signed 8-bit
                    // range.
                    int32_t off = 128 + doff - ((128 * weight) >> w.chromaLog2Denom);
                    off = off < -128 ? -128 : (off > 127 ? 127 : off);
                    w.chromaWeight[l][i][j] = static_cast<int16_t>(weight);
                    w.chromaOffset[l][i][j] = static_cast<int16_t>(off);
                }
            }
        }
    }
    return 0;
}

}  // namespace

// Relies on the caller having bounded the long-term total, since it indexes lt with the sum of
// both counts. Entries that are kept only for later pictures are not counted.
int countPicTotalCurr(const SliceHeader& sh) {
    int n = 0;
    for (int i = 0; i < sh.rps.numDelta; ++i)
        n += sh.rps.used[i] ? 1 : 0;
    for (uint32_t i = 0; i < sh.numLongTermSps + sh.numLongTermPics; ++i)
        n += sh.lt[i].used ? 1 : 0;
    return n;
}

// For a dependent segment `sh` must still hold the header of the preceding segment. A failure
// before the clearing step leaves `sh` untouched; a later one leaves it partly overwritten.
int32_t parseSliceHeader(SyntaxReader& r, int nalType, SliceHeader& sh, ResolveSets resolve, void* user) {
    // The first fields go into locals because whether `sh` is cleared or kept is known only once
    // the dependent flag has been read, and that needs the parameter sets.
    const bool first = r.flag("first_slice_segment_in_pic_flag");
    bool noOutputOfPriorPics = false;
    if (nalType >= NAL_BLA_W_LP && nalType <= NAL_RSV_IRAP_23)
        noOutputOfPriorPics = r.flag("no_output_of_prior_pics_flag");
    const uint32_t ppsId = r.ue("slice_pic_parameter_set_id");
    if (ppsId > 63)
        return bad();
    HeaderContext sets;
    if (int32_t rc = resolve(user, ppsId, first, sets))
        return rc;
    const SequenceParams& sps = *sets.sps;
    const PictureParams& pps = *sets.pps;

    bool dependent = false;
    uint32_t address = 0;
    if (!first) {
        if (pps.dependentSliceSegments)
            dependent = r.flag("dependent_slice_segment_flag");
        // The width covers every CTU address but can also express some beyond the picture: 510
        // CTUs take 9 bits, so 510 and 511 are readable and refused below.
        address = r.u(ceilLog2(sps.picSizeInCtbs), "slice_segment_address");
        if (address >= sps.picSizeInCtbs)
            return bad();
    }
    if (!dependent) {
        // An independent segment starts from a cleared header.
        sh = SliceHeader{};
        // Set only here, so dependent segments go on carrying the address of the independent
        // segment that began their slice, while segmentAddress changes with each segment.
        sh.sliceAddress = address;
    }
    sh.nalType = nalType;
    sh.firstSliceSegmentInPic = first;
    sh.noOutputOfPriorPics = noOutputOfPriorPics;
    sh.ppsId = ppsId;
    sh.dependent = dependent;
    sh.segmentAddress = address;

    if (!dependent) {
        // The values are dropped, but the bits must be consumed to keep the following fields in
        // position.
        for (uint32_t i = 0; i < pps.numExtraSliceHeaderBits; ++i)
            r.flag("slice_reserved_flag", static_cast<int>(i));
        sh.sliceType = r.ue("slice_type");
        if (sh.sliceType > 2)
            return bad();
        if (pps.outputFlagPresent)
            sh.picOutput = r.flag("pic_output_flag");
        // An IDR picture codes no order count, reference sets or temporal motion flag, so these
        // keep the values of the cleared header.
        if (!isIdr(nalType)) {
            sh.pocLsb = r.u(static_cast<int>(sps.log2MaxPocLsb), "slice_pic_order_cnt_lsb");
            sh.stRpsSpsFlag = r.flag("short_term_ref_pic_set_sps_flag");
            if (!sh.stRpsSpsFlag) {
                if (int32_t rc =
                        parseShortTermRps(r, sps.stRps, sps.numShortTermSets, sps.numShortTermSets, sh.rps))
                    return rc;
            } else {
                if (sps.numShortTermSets == 0)
                    return bad();
                // With a single set no index is coded and the cleared 0 selects it. With three
                // sets 2 bits are read, and the value 3 is refused below.
                if (sps.numShortTermSets > 1)
                    sh.stRpsIdx = r.u(ceilLog2(sps.numShortTermSets), "short_term_ref_pic_set_idx");
                if (sh.stRpsIdx >= sps.numShortTermSets)
                    return bad();
                sh.rps = sps.stRps[sh.stRpsIdx];
            }
            if (sps.longTermRefsPresent) {
                if (sps.numLongTermRefPicsSps > 0)
                    sh.numLongTermSps = r.ue("num_long_term_sps");
                if (sh.numLongTermSps > sps.numLongTermRefPicsSps)
                    return bad();
                sh.numLongTermPics = r.ue("num_long_term_pics");
                // Summed in 64 bits because the second count is an unchecked 32-bit value that
                // could wrap a 32-bit sum to a small number. The limit that follows also bounds
                // the writes to sh.lt.
                uint64_t total = uint64_t{sh.numLongTermSps} + sh.numLongTermPics;
                if (static_cast<uint64_t>(sh.rps.numDelta) + total > kMaxRpsPictures)
                    return bad();
                for (uint32_t i = 0; i < total; ++i) {
                    LongTermEntry& e = sh.lt[i];
                    const int si = static_cast<int>(i);
                    if (i < sh.numLongTermSps) {
                        uint32_t idx = 0;
                        if (sps.numLongTermRefPicsSps > 1)
                            idx = r.u(ceilLog2(sps.numLongTermRefPicsSps), "lt_idx_sps", si);
                        if (idx >= sps.numLongTermRefPicsSps)
                            return bad();
                        e.pocLsb = sps.ltRefPicPocLsbSps[idx];
                        e.used = sps.usedByCurrPicLtSps[idx];
                    } else {
                        e.pocLsb = r.u(static_cast<int>(sps.log2MaxPocLsb), "poc_lsb_lt", si);
                        e.used = r.flag("used_by_curr_pic_lt_flag", si);
                    }
                    e.msbPresent = r.flag("delta_poc_msb_present_flag", si);
                    uint32_t cycle = 0;
                    if (e.msbPresent) {
                        cycle = r.ue("delta_poc_msb_cycle_lt", si);
                        if (cycle > (1u << 24))
                            return bad();
                    }
                    // DeltaPocMsbCycleLt accumulates within each of the two groups.
                    bool restart = i == 0 || i == sh.numLongTermSps;
                    // Cycles coded as 2, 1 within one group are stored as 2, 3; the first entry
                    // coded in the slice itself starts again from its own value. An entry without
                    // the MSB flag adds 0 but still carries the running sum on. Both terms are at
                    // most 2^24, so the addition can't wrap before the check.
                    e.msbCycle = cycle + (restart ? 0 : sh.lt[i - 1].msbCycle);
                    if (e.msbCycle > (1u << 24))
                        return bad();
                }
            }
            if (sps.temporalMvp)
                sh.temporalMvp = r.flag("slice_temporal_mvp_enabled_flag");
        }
        if (sps.sao) {
            sh.saoLuma = r.flag("slice_sao_luma_flag");
            sh.saoChroma = r.flag("slice_sao_chroma_flag");
        }
        // Must follow both reference sets and precede the list syntax, which takes its presence
        // and its entry width from this count.
        sh.numPicTotalCurr = countPicTotalCurr(sh);
        if (sh.sliceType != SLICE_I) {
            sh.numRefIdxActive[0] = pps.numRefIdxDefaultActive[0];
            sh.numRefIdxActive[1] = sh.sliceType == SLICE_B ? pps.numRefIdxDefaultActive[1] : 0;
            if (r.flag("num_ref_idx_active_override_flag")) {
                uint32_t l0 = r.ue("num_ref_idx_l0_active_minus1");
                // At most 15 active entries per list result, which fits the 16-entry arrays
                // indexed by them.
                if (l0 > 14)
                    return bad();
                sh.numRefIdxActive[0] = l0 + 1;
                if (sh.sliceType == SLICE_B) {
                    uint32_t l1 = r.ue("num_ref_idx_l1_active_minus1");
                    if (l1 > 14)
                        return bad();
                    sh.numRefIdxActive[1] = l1 + 1;
                }
            }
            // A P or B slice needs at least one picture to refer to.
            if (sh.numPicTotalCurr == 0)
                return bad();
            if (pps.listsModificationPresent && sh.numPicTotalCurr > 1) {
                // Three pictures give 2-bit entries, so the value 3 can be read and has to be
                // refused below.
                const int bits = ceilLog2(static_cast<uint32_t>(sh.numPicTotalCurr));
                const int lists = sh.sliceType == SLICE_B ? 2 : 1;
                for (int l = 0; l < lists; ++l) {
                    sh.refPicListModification[l] =
                        r.flag(l == 0 ? "ref_pic_list_modification_flag_l0" : "ref_pic_list_modification_flag_l1");
                    if (!sh.refPicListModification[l])
                        continue;
                    for (uint32_t i = 0; i < sh.numRefIdxActive[l]; ++i) {
                        sh.listEntry[l][i] =
                            r.u(bits, l == 0 ? "list_entry_l0" : "list_entry_l1", static_cast<int>(i));
                        if (sh.listEntry[l][i] >= static_cast<uint32_t>(sh.numPicTotalCurr))
                            return bad();
                    }
                }
            }
            if (sh.sliceType == SLICE_B)
                sh.mvdL1Zero = r.flag("mvd_l1_zero_flag");
            if (pps.cabacInitPresent)
                sh.cabacInit = r.flag("cabac_init_flag");
            if (sh.temporalMvp) {
                if (sh.sliceType == SLICE_B)
                    sh.collocatedFromL0 = r.flag("collocated_from_l0_flag");
                // A P slice never reads the direction flag and keeps the cleared header's true, so
                // it uses list 0. With one active entry no index is coded and 0 stands.
                const uint32_t active = sh.numRefIdxActive[sh.collocatedFromL0 ? 0 : 1];
                if (active > 1)
                    sh.collocatedRefIdx = r.ue("collocated_ref_idx");
                if (sh.collocatedRefIdx >= active)
                    return bad();
            }
            // Has to come after the active counts are settled, as the table holds one entry per
            // active reference.
            if ((pps.weightedPred && sh.sliceType == SLICE_P) || (pps.weightedBipred && sh.sliceType == SLICE_B)) {
                if (int32_t rc = parsePredWeights(r, sh))
                    return rc;
            }
            uint32_t fiveMinus = r.ue("five_minus_max_num_merge_cand");
            if (fiveMinus > 4)
                return bad();
            // The coded range 0 to 4 maps to 5 down to 1 candidates, so there is always at least
            // one.
            sh.maxNumMergeCand = 5 - fiveMinus;
        }
        sh.qpDelta = r.se("slice_qp_delta");
        // Widened before the addition so that an extreme coded delta can't overflow; an initial 26
        // with delta -30 gives -4 and is refused.
        int64_t qp = int64_t{pps.initQp} + sh.qpDelta;
        if (qp < 0 || qp > 51)
            return bad();
        sh.sliceQpY = static_cast<int32_t>(qp);
        if (pps.sliceChromaQpOffsetsPresent) {
            sh.cbQpOffset = r.se("slice_cb_qp_offset");
            sh.crQpOffset = r.se("slice_cr_qp_offset");
            if (sh.cbQpOffset < -12 || sh.cbQpOffset > 12 || sh.crQpOffset < -12 || sh.crQpOffset > 12)
                return bad();
            // Each offset may be in range while the sum with the picture-level one is not: 8 + 6 =
            // 14 is refused.
            if (pps.cbQpOffset + sh.cbQpOffset < -12 || pps.cbQpOffset + sh.cbQpOffset > 12)
                return bad();
            if (pps.crQpOffset + sh.crQpOffset < -12 || pps.crQpOffset + sh.crQpOffset > 12)
                return bad();
        }
        if (pps.deblockingOverrideEnabled)
            sh.deblockingOverride = r.flag("deblocking_filter_override_flag");
        // The picture-level values are the starting point and an override replaces them. If the
        // override switches the filter off, no offsets are coded and the picture-level ones
        // remain.
        sh.deblockingDisabled = pps.deblockingDisabled;
        sh.betaOffsetDiv2 = pps.betaOffsetDiv2;
        sh.tcOffsetDiv2 = pps.tcOffsetDiv2;
        if (sh.deblockingOverride) {
            sh.deblockingDisabled = r.flag("slice_deblocking_filter_disabled_flag");
            if (!sh.deblockingDisabled) {
                sh.betaOffsetDiv2 = r.se("slice_beta_offset_div2");
                sh.tcOffsetDiv2 = r.se("slice_tc_offset_div2");
                if (sh.betaOffsetDiv2 < -6 || sh.betaOffsetDiv2 > 6 || sh.tcOffsetDiv2 < -6 || sh.tcOffsetDiv2 > 6)
                    return bad();
            }
        }
        sh.loopFilterAcrossSlices = pps.loopFilterAcrossSlices;
        // The flag is coded only where the picture set permits filtering across slices and this
        // slice uses SAO or deblocking. Otherwise the picture-level value stands.
        if (pps.loopFilterAcrossSlices && (sh.saoLuma || sh.saoChroma || !sh.deblockingDisabled))
            sh.loopFilterAcrossSlices = r.flag("slice_loop_filter_across_slices_enabled_flag");
    }
    // From here on the fields belong to the segment, not the slice, so dependent segments read
    // them too. The reset drops the count kept from the preceding segment.
    sh.numEntryPoints = 0;
    if (pps.tiles || pps.entropyCodingSync) {
        uint32_t n = r.ue("num_entry_point_offsets");
        if (n > kMaxEntryPoints)
            return bad();
        sh.numEntryPoints = n;
        if (n > 0) {
            uint32_t lenMinus1 = r.ue("offset_len_minus1");
            if (lenMinus1 > 31)
                return bad();
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t v =
                    r.u(static_cast<int>(lenMinus1) + 1, "entry_point_offset_minus1", static_cast<int>(i));
                // Only reachable with 32-bit fields; adding 1 would wrap the offset to 0.
                if (v == 0xFFFFFFFFu)
                    return bad();
                sh.entryPointOffset[i] = v + 1;
            }
        }
    }
    if (pps.sliceHeaderExtensionPresent) {
        uint32_t len = r.ue("slice_segment_header_extension_length");
        if (len > 256)
            return bad();
        // The extension content is skipped byte by byte so that the alignment bits are read from
        // the right position.
        for (uint32_t i = 0; i < len; ++i)
            r.u(8, "slice_segment_header_extension_data_byte", static_cast<int>(i));
    }
    // byte_alignment()
    r.u(1, "alignment_bit_equal_to_one");
    // If the header ends after 13 bits, the one bit above makes 14 and this loop takes two more,
    // so the data start at byte 2.
    while (!r.bits().byteAligned())
        r.u(1, "alignment_bit_equal_to_zero");
    // Overrun is tested once, after the last read, which works because the loops over coded counts
    // above are all bounded.
    if (r.bits().exhausted())
        return bad();
    sh.dataOffset = static_cast<size_t>(r.bits().bytePosition() - r.bits().data());
    return 0;
}

}  // namespace hevdec
