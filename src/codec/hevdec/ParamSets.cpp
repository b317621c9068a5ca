// Parsing of the video, sequence and picture parameter sets (clause 7.3.2),
// the scaling lists (7.3.4) and the short-term reference picture sets (7.3.7).
#include "codec/hevdec/ParamSets.h"

#include "codec/hevdec/Hevdec.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace hevdec {

namespace {

// Shared by all decoders in the process. It is atomic so that it may be switched while another
// thread is parsing, and relaxed order is enough because no other data depends on it.
std::atomic<bool> gPrintErrors{true};

// Table 7-6: default 8x8 lists in up-right diagonal order.
constexpr uint8_t kDefaultIntra8x8[64] = {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 17, 16, 17, 16, 17, 18,
                                          17, 18, 18, 17, 18, 21, 19, 20, 21, 20, 19, 21, 24, 22, 22, 24,
                                          24, 22, 22, 24, 25, 25, 27, 30, 27, 25, 25, 29, 31, 35, 35, 31,
                                          29, 36, 41, 44, 41, 36, 47, 54, 54, 47, 65, 70, 65, 88, 88, 115};
constexpr uint8_t kDefaultInter8x8[64] = {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 17, 17, 17, 17, 17, 18,
                                          18, 18, 18, 18, 18, 20, 20, 20, 20, 20, 20, 20, 24, 24, 24, 24,
                                          24, 24, 24, 24, 25, 25, 25, 25, 25, 25, 25, 28, 28, 28, 28, 28,
                                          28, 33, 33, 33, 33, 33, 41, 41, 41, 41, 54, 54, 54, 71, 71, 91};

// The 32x32 size has only an intra and an inter luma list, stored compactly at indices 0 and 1.
// All loops over the lists take their bound from here, so 32x32 entries past index 1 are not
// written by this code.
int matrixCount(int sizeId) { return sizeId == 3 ? 2 : 6; }

// Only 16 values are kept for 4x4 and 64 for each larger size; 16x16 and 32x32 keep an 8x8 list
// plus a separate DC value. The 4x4 default is flat 16, so neither table is used for it.
void defaultMatrix(ScalingList& list, int sizeId, int matrixId) {
    int coefNum = sizeId == 0 ? 16 : 64;
    // 32x32 matrixId 1 is the inter luma list (matrixId 3 of the other sizes).
    bool intra = sizeId == 3 ? matrixId == 0 : matrixId < 3;
    for (int i = 0; i < coefNum; ++i)
        list.list[sizeId][matrixId][i] = sizeId == 0 ? 16 : (intra ? kDefaultIntra8x8[i] : kDefaultInter8x8[i]);
    // Written for the small sizes too, so that copying a list together with its DC value needs no
    // special case.
    list.dc[sizeId][matrixId] = 16;
}

// profile_tier_level(1, maxNumSubLayersMinus1): read, reported, not used.
void parseProfileTierLevel(SyntaxReader& r, uint32_t maxNumSubLayersMinus1) {
    // Each field must be read even though none is kept, because the syntax behind it is found only
    // by its bit position. The general part takes 88 bits (2+1+5+32+4+43+1), followed by 8 bits of
    // level.
    r.u(2, "general_profile_space");
    r.flag("general_tier_flag");
    r.u(5, "general_profile_idc");
    for (int j = 0; j < 32; ++j)
        r.flag("general_profile_compatibility_flag", j);
    r.flag("general_progressive_source_flag");
    r.flag("general_interlaced_source_flag");
    r.flag("general_non_packed_constraint_flag");
    r.flag("general_frame_only_constraint_flag");
    r.skip(43);
    r.skip(1);
    r.u(8, "general_level_idc");
    bool profilePresent[8] = {}, levelPresent[8] = {};
    // The presence flags of all sub-layers come before the data of the first one, so they are
    // remembered here and used in the second loop. Both callers limit the count to 6, which keeps
    // the index inside the arrays.
    for (uint32_t i = 0; i < maxNumSubLayersMinus1; ++i) {
        profilePresent[i] = r.flag("sub_layer_profile_present_flag", static_cast<int>(i));
        levelPresent[i] = r.flag("sub_layer_level_present_flag", static_cast<int>(i));
    }
    // Flags and padding together fill 16 bits whenever there is a lower sub-layer. With a count of
    // 2, four flag bits are read and i runs from 2 to 7, skipping 12 more. With a count of 0
    // neither flags nor padding are coded.
    if (maxNumSubLayersMinus1 > 0)
        for (uint32_t i = maxNumSubLayersMinus1; i < 8; ++i)
            r.skip(2);
    for (uint32_t i = 0; i < maxNumSubLayersMinus1; ++i) {
        int si = static_cast<int>(i);
        // Profile and level are present independently of each other. The profile part is 88 bits
        // like the general one, with the reserved bits skipped in one step of 44.
        if (profilePresent[i]) {
            r.u(2, "sub_layer_profile_space", si);
            r.flag("sub_layer_tier_flag", si);
            r.u(5, "sub_layer_profile_idc", si);
            for (int j = 0; j < 32; ++j)
                r.flag("sub_layer_profile_compatibility_flag", si, j);
            r.flag("sub_layer_progressive_source_flag", si);
            r.flag("sub_layer_interlaced_source_flag", si);
            r.flag("sub_layer_non_packed_constraint_flag", si);
            r.flag("sub_layer_frame_only_constraint_flag", si);
            r.skip(44);
        }
        if (levelPresent[i])
            r.u(8, "sub_layer_level_idc", si);
    }
}

}  // namespace

// Prints the code in hexadecimal and hands it back as a signed status, so a parser can report and
// return in one statement. A caller that passes on a status from another parser must return it
// directly, otherwise the same error is printed twice.
int32_t streamError(uint32_t code) {
    if (gPrintErrors.load(std::memory_order_relaxed)) {
        std::printf("error:%x\n", code);
        std::fflush(stdout);
    }
    return static_cast<int32_t>(code);
}

// The text is written exactly as given: no newline is added, and a percent sign has no special
// meaning because it is not a format string.
void streamMessage(const char* text) {
    if (gPrintErrors.load(std::memory_order_relaxed)) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
}

// Silences the output only; streamError gives the same codes either way.
void setStreamErrorPrinting(bool on) { gPrintErrors.store(on, std::memory_order_relaxed); }

// Fills the 20 lists that parseScalingListData can also fill: six for each of the three smaller
// sizes and two for 32x32.
void setDefaultScalingList(ScalingList& list) {
    for (int sizeId = 0; sizeId < 4; ++sizeId)
        for (int m = 0; m < matrixCount(sizeId); ++m)
            defaultMatrix(list, sizeId, m);
}

// Lists are handled in increasing matrixId within each size because a list may be copied from an
// earlier one of the same size, which must be complete by then. An error returns at once and
// leaves the lists before it already overwritten.
int32_t parseScalingListData(SyntaxReader& r, ScalingList& list) {
    for (int sizeId = 0; sizeId < 4; ++sizeId) {
        for (int matrixId = 0; matrixId < matrixCount(sizeId); ++matrixId) {
            // Reported with the matrix numbering of later editions (32x32: 0 and 3).
            int shownId = sizeId == 3 ? matrixId * 3 : matrixId;
            int coefNum = sizeId == 0 ? 16 : 64;
            // A zero flag means the list is not coded: it is either the default or a copy of an
            // earlier list.
            if (!r.flag("scaling_list_pred_mode_flag", sizeId, shownId)) {
                uint32_t delta = r.ue("scaling_list_pred_matrix_id_delta", sizeId, shownId);
                // A larger delta would point before the first list of this size. Matrix 0 can
                // therefore only use delta 0, which selects the default list.
                if (delta > static_cast<uint32_t>(matrixId))
                    return streamError(DEC_ERR_BAD_SCALING_LIST);
                if (delta == 0) {
                    defaultMatrix(list, sizeId, matrixId);
                } else {
                    // For example, matrixId 4 with delta 3 copies list 1. For 32x32 the compact
                    // index is used, so delta 1 at matrixId 1 copies the intra list.
                    int ref = matrixId - static_cast<int>(delta);
                    std::copy_n(list.list[sizeId][ref], coefNum, list.list[sizeId][matrixId]);
                    list.dc[sizeId][matrixId] = list.dc[sizeId][ref];
                }
                continue;
            }
            // Coefficients are coded as differences from the one before; this is the starting
            // value when no DC value is coded.
            int nextCoef = 8;
            if (sizeId > 1) {
                int32_t dc = r.se("scaling_list_dc_coef_minus8", sizeId - 2, shownId);
                // The range gives DC values from 1 to 255, which fit the byte they are stored in.
                // The DC value then also serves as the predictor of the first coefficient.
                if (dc < -7 || dc > 247)
                    return streamError(DEC_ERR_BAD_SCALING_LIST);
                nextCoef = dc + 8;
                list.dc[sizeId][matrixId] = static_cast<uint8_t>(nextCoef);
            } else {
                list.dc[sizeId][matrixId] = 16;
            }
            for (int i = 0; i < coefNum; ++i) {
                int32_t delta = r.se("scaling_list_delta_coef");
                if (delta < -128 || delta > 127)
                    return streamError(DEC_ERR_BAD_SCALING_LIST);
                // Values wrap modulo 256. Adding 256 first keeps the dividend from being negative,
                // for which the C++ remainder would be negative too: 8 with delta -10 gives 254,
                // and 250 with delta 10 gives 4.
                nextCoef = (nextCoef + delta + 256) % 256;
                list.list[sizeId][matrixId][i] = static_cast<uint8_t>(nextCoef);
            }
        }
    }
    return 0;
}

// Reads one set, either as explicit POC differences or as a shifted selection from an earlier set.
// An idx below count is a set of the sequence parameters; idx equal to count is a set coded in a
// slice header. The sets before idx must already be parsed, and `out` may be sets[idx] itself,
// since the reference always lies below idx.
int32_t parseShortTermRps(SyntaxReader& r, const ShortTermRps* sets, uint32_t idx, uint32_t count,
                          ShortTermRps& out) {
    // Built in a local record, so that a failed parse leaves `out` untouched.
    ShortTermRps rps;
    // The first set has no earlier one to be predicted from, so its flag is not coded.
    if (idx != 0)
        rps.interPred = r.flag("inter_ref_pic_set_prediction_flag");
    if (rps.interPred) {
        uint32_t deltaIdxMinus1 = 0;
        // Only a slice header may choose its reference freely; a set in the sequence parameters is
        // predicted from the one directly before it.
        if (idx == count)
            deltaIdxMinus1 = r.ue("delta_idx_minus1");
        // Compared without adding: a huge value would wrap to an index past the sets.
        if (deltaIdxMinus1 >= idx)
            return streamError(DEC_ERR_BAD_RPS);
        // With idx 5 and a coded value of 1 the reference is sets[3].
        const ShortTermRps& ref = sets[idx - (deltaIdxMinus1 + 1)];
        uint32_t sign = r.u(1, "delta_rps_sign");
        uint32_t absMinus1 = r.ue("abs_delta_rps_minus1");
        // Checked before the cast and the addition, so deltaRps stays within -32768 to 32768. Sign
        // 1 with a coded value of 2 gives -3.
        if (absMinus1 > 32767)
            return streamError(DEC_ERR_BAD_RPS);
        int32_t deltaRps = (1 - 2 * static_cast<int32_t>(sign)) * static_cast<int32_t>(absMinus1 + 1);
        uint8_t usedByCurr[kMaxRpsPictures + 1] = {}, useDelta[kMaxRpsPictures + 1] = {};
        // One entry more than the reference set has: the last, at index numDelta, stands for the
        // picture the reference set belongs to, whose new difference is deltaRps itself. A picture
        // used by the current one is necessarily kept, so use_delta_flag is read only for the
        // others.
        for (int j = 0; j <= ref.numDelta; ++j) {
            usedByCurr[j] = r.flag("used_by_curr_pic_flag", j);
            useDelta[j] = usedByCurr[j] ? 1 : r.flag("use_delta_flag", j);
        }
        // The reference set's deltas in the order of the syntax: negative ones
        // (index j < numNegative), then positive ones.
        int32_t dS0[kMaxRpsPictures * 2 + 2], dS1[kMaxRpsPictures * 2 + 2];
        uint8_t uS0[kMaxRpsPictures * 2 + 2], uS1[kMaxRpsPictures * 2 + 2];
        // Each list can receive at most numDelta + 1 entries, which the temporary arrays have room
        // for; the limit of the record is checked after both are built.
        int n0 = 0, n1 = 0;
        const int refNeg = ref.numNegative, refPos = ref.numPositive;
        auto zeroDelta = [&](int j) { return useDelta[j] != 0; };
        // Negative differences are collected nearest first, so the reference is walked from its
        // farthest positive entry down, then deltaRps itself, then the negative entries outward.
        // With reference differences -1, -3, +2, deltaRps -4 and all entries kept, the result is
        // -2, -4, -5, -7.
        for (int j = refPos - 1; j >= 0; --j) {
            int32_t d = ref.deltaPoc[refNeg + j] + deltaRps;
            // A kept difference of 0 would name the current picture as its own reference. The two
            // loops for the negative list visit every entry of the reference set, so the loops for
            // the positive list need not test this again.
            if (d == 0 && zeroDelta(refNeg + j))
                return streamError(DEC_ERR_BAD_RPS);
            if (d < 0 && useDelta[refNeg + j])
                dS0[n0] = d, uS0[n0++] = usedByCurr[refNeg + j];
        }
        // Placed between the two loops to keep the order: shifted positive entries lie nearer to
        // zero than deltaRps, shifted negative ones farther away.
        if (deltaRps < 0 && useDelta[ref.numDelta])
            dS0[n0] = deltaRps, uS0[n0++] = usedByCurr[ref.numDelta];
        for (int j = 0; j < refNeg; ++j) {
            int32_t d = ref.deltaPoc[j] + deltaRps;
            if (d == 0 && zeroDelta(j))
                return streamError(DEC_ERR_BAD_RPS);
            if (d < 0 && useDelta[j])
                dS0[n0] = d, uS0[n0++] = usedByCurr[j];
        }
        // The mirror image for positive differences, again nearest first. The same reference set
        // with deltaRps +4 gives 1, 3, 4, 6.
        for (int j = refNeg - 1; j >= 0; --j) {
            int32_t d = ref.deltaPoc[j] + deltaRps;
            if (d > 0 && useDelta[j])
                dS1[n1] = d, uS1[n1++] = usedByCurr[j];
        }
        if (deltaRps > 0 && useDelta[ref.numDelta])
            dS1[n1] = deltaRps, uS1[n1++] = usedByCurr[ref.numDelta];
        for (int j = 0; j < refPos; ++j) {
            int32_t d = ref.deltaPoc[refNeg + j] + deltaRps;
            if (d > 0 && useDelta[refNeg + j])
                dS1[n1] = d, uS1[n1++] = usedByCurr[refNeg + j];
        }
        // The record holds kMaxRpsPictures pictures; a larger set cannot be kept.
        if (n0 + n1 > kMaxRpsPictures)
            return streamError(DEC_ERR_BAD_RPS);
        rps.numNegative = n0;
        rps.numPositive = n1;
        // Negative entries are stored first and positive ones right behind them. Prediction from
        // this set relies on that layout when it reads deltaPoc[numNegative + j].
        for (int i = 0; i < n0; ++i)
            rps.deltaPoc[i] = dS0[i], rps.used[i] = uS0[i];
        for (int i = 0; i < n1; ++i)
            rps.deltaPoc[n0 + i] = dS1[i], rps.used[n0 + i] = uS1[i];
    } else {
        uint32_t neg = r.ue("num_negative_pics");
        if (neg > kMaxRpsPictures)
            return streamError(DEC_ERR_BAD_RPS);
        uint32_t pos = r.ue("num_positive_pics");
        // The count of negative pictures was limited just above, so this subtraction cannot wrap
        // below zero.
        if (pos > kMaxRpsPictures - neg)
            return streamError(DEC_ERR_BAD_RPS);
        // Each difference is coded relative to the picture before it, less one, so the running
        // value moves strictly away from zero. Coded values 0 and 1 give -1 and -3.
        int32_t poc = 0;
        for (uint32_t i = 0; i < neg; ++i) {
            uint32_t d = r.ue("delta_poc_s0_minus1", static_cast<int>(i));
            if (d > 32767)
                return streamError(DEC_ERR_BAD_RPS);
            poc -= static_cast<int32_t>(d) + 1;
            rps.deltaPoc[i] = poc;
            rps.used[i] = r.flag("used_by_curr_pic_s0_flag", static_cast<int>(i));
        }
        // The positive side starts again from the current picture, not from the last negative
        // entry.
        poc = 0;
        for (uint32_t i = 0; i < pos; ++i) {
            uint32_t d = r.ue("delta_poc_s1_minus1", static_cast<int>(i));
            if (d > 32767)
                return streamError(DEC_ERR_BAD_RPS);
            poc += static_cast<int32_t>(d) + 1;
            rps.deltaPoc[neg + i] = poc;
            rps.used[neg + i] = r.flag("used_by_curr_pic_s1_flag", static_cast<int>(i));
        }
        rps.numNegative = static_cast<int>(neg);
        rps.numPositive = static_cast<int>(pos);
    }
    rps.numDelta = rps.numNegative + rps.numPositive;
    out = rps;
    return 0;
}

// Most fields are read only to reach the ones behind them. `valid` is set just on the two
// successful exits, so an error leaves a record that was reset but not marked as valid.
int32_t parseVideoParams(SyntaxReader& r, VideoParams& vps) {
    vps = VideoParams{};
    vps.id = r.u(4, "vps_video_parameter_set_id");
    r.flag("vps_base_layer_internal_flag");
    r.flag("vps_base_layer_available_flag");
    r.u(6, "vps_max_layers_minus1");
    vps.maxSubLayersMinus1 = r.u(3, "vps_max_sub_layers_minus1");
    // Three bits can also hold 7, which is refused; at most seven sub-layers remain.
    if (vps.maxSubLayersMinus1 > 6)
        return streamError(DEC_ERR_BAD_VPS);
    r.flag("vps_temporal_id_nesting_flag");
    r.u(16, "vps_reserved_0xffff_16bits");
    parseProfileTierLevel(r, vps.maxSubLayersMinus1);
    bool orderingInfo = r.flag("vps_sub_layer_ordering_info_present_flag");
    // Without the flag only the values of the highest sub-layer are coded, so the loop runs
    // exactly once.
    for (uint32_t i = orderingInfo ? 0 : vps.maxSubLayersMinus1; i <= vps.maxSubLayersMinus1; ++i) {
        int si = static_cast<int>(i);
        r.ue("vps_max_dec_pic_buffering_minus1", si);
        r.ue("vps_max_num_reorder_pics", si);
        r.ue("vps_max_latency_increase_plus1", si);
    }
    uint32_t maxLayerId = r.u(6, "vps_max_layer_id");
    vps.numLayerSetsMinus1 = r.ue("vps_num_layer_sets_minus1");
    // Also bounds the work of the loop below: with a six-bit maxLayerId it reads at most 1023 * 64
    // flags.
    if (vps.numLayerSetsMinus1 > 1023)
        return streamError(DEC_ERR_BAD_VPS);
    // Layer set 0 has no coded flags, so counting starts at 1.
    for (uint32_t i = 1; i <= vps.numLayerSetsMinus1; ++i)
        for (uint32_t j = 0; j <= maxLayerId; ++j)
            r.flag("layer_id_included_flag", static_cast<int>(i), static_cast<int>(j));
    if (r.flag("vps_timing_info_present_flag")) {
        r.u(32, "vps_num_units_in_tick");
        r.u(32, "vps_time_scale");
        if (r.flag("vps_poc_proportional_to_timing_flag"))
            r.ue("vps_num_ticks_poc_diff_one_minus1");
        vps.numHrdParameters = r.ue("vps_num_hrd_parameters");
        if (vps.numHrdParameters > 1024)
            return streamError(DEC_ERR_BAD_VPS);
        // The HRD parameters are not parsed: nothing behind them is used.
        if (vps.numHrdParameters > 0) {
            // Counts as success although the reader stops in the middle of the syntax, so nothing
            // more can be read from it for this set.
            vps.valid = true;
            return 0;
        }
    }
    r.flag("vps_extension_flag");
    vps.valid = true;
    return 0;
}

// Values are range-checked before they serve as a shift, an array index or a loop bound, and
// several fields are needed to read later ones, so the order of reads and checks must be kept.
// `valid` is set last; an error leaves the record partly filled.
int32_t parseSequenceParams(SyntaxReader& r, SequenceParams& sps) {
    sps = SequenceParams{};
    auto bad = [] { return streamError(DEC_ERR_BAD_SPS); };
    sps.vpsId = r.u(4, "sps_video_parameter_set_id");
    sps.maxSubLayersMinus1 = r.u(3, "sps_max_sub_layers_minus1");
    if (sps.maxSubLayersMinus1 > 6)
        return bad();
    r.flag("sps_temporal_id_nesting_flag");
    parseProfileTierLevel(r, sps.maxSubLayersMinus1);
    sps.id = r.ue("sps_seq_parameter_set_id");
    if (sps.id > 15)
        return bad();
    sps.chromaFormatIdc = r.ue("chroma_format_idc");
    if (sps.chromaFormatIdc > 3)
        return bad();
    // The flag is coded for format 3 alone; reading it for another format would shift all later
    // fields by one bit.
    if (sps.chromaFormatIdc == 3)
        sps.separateColourPlane = r.flag("separate_colour_plane_flag");
    sps.width = r.ue("pic_width_in_luma_samples");
    sps.height = r.ue("pic_height_in_luma_samples");
    if (r.flag("conformance_window_flag")) {
        // Held in 64 bits so that doubling the sum of two large offsets cannot wrap and slip past
        // the check.
        uint64_t left = r.ue("conf_win_left_offset"), right = r.ue("conf_win_right_offset");
        uint64_t top = r.ue("conf_win_top_offset"), bottom = r.ue("conf_win_bottom_offset");
        // The window must leave at least one sample in each direction.
        if ((left + right) * 2 >= sps.width || (top + bottom) * 2 >= sps.height)
            return bad();
        sps.cropLeft = static_cast<uint32_t>(left * 2);
        sps.cropRight = static_cast<uint32_t>(right * 2);
        sps.cropTop = static_cast<uint32_t>(top * 2);
        sps.cropBottom = static_cast<uint32_t>(bottom * 2);
    }
    uint32_t depthY = r.ue("bit_depth_luma_minus8"), depthC = r.ue("bit_depth_chroma_minus8");
    // Allows bit depths of 8 to 14.
    if (depthY > 6 || depthC > 6)
        return bad();
    sps.bitDepthLuma = depthY + 8;
    sps.bitDepthChroma = depthC + 8;
    uint32_t pocBits = r.ue("log2_max_pic_order_cnt_lsb_minus4");
    // Allows 4 to 16 bits for the low part of the picture order count. The width is used below to
    // read the long-term candidates.
    if (pocBits > 12)
        return bad();
    sps.log2MaxPocLsb = pocBits + 4;
    bool orderingInfo = r.flag("sps_sub_layer_ordering_info_present_flag");
    // As in the video parameters, a single entry is read for the highest sub-layer when the flag
    // is 0. The index is at most 6.
    for (uint32_t i = orderingInfo ? 0 : sps.maxSubLayersMinus1; i <= sps.maxSubLayersMinus1; ++i) {
        int si = static_cast<int>(i);
        sps.maxDecPicBufferingMinus1[i] = r.ue("sps_max_dec_pic_buffering_minus1", si);
        sps.maxNumReorder[i] = r.ue("sps_max_num_reorder_pics", si);
        sps.maxLatencyIncreasePlus1[i] = r.ue("sps_max_latency_increase_plus1", si);
        // Being the size minus one, the value must stay below kMaxDpbPictures for the pictures to
        // fit.
        if (sps.maxDecPicBufferingMinus1[i] >= kMaxDpbPictures)
            return bad();
        if (sps.maxNumReorder[i] > sps.maxDecPicBufferingMinus1[i])
            return bad();
    }
    // The values of the highest sub-layer apply to the lower ones too; copying them lets the
    // arrays be indexed by any sub-layer without looking at the flag.
    if (!orderingInfo)
        for (uint32_t i = 0; i < sps.maxSubLayersMinus1; ++i) {
            uint32_t top = sps.maxSubLayersMinus1;
            sps.maxDecPicBufferingMinus1[i] = sps.maxDecPicBufferingMinus1[top];
            sps.maxNumReorder[i] = sps.maxNumReorder[top];
            sps.maxLatencyIncreasePlus1[i] = sps.maxLatencyIncreasePlus1[top];
        }
    uint32_t minCbMinus3 = r.ue("log2_min_luma_coding_block_size_minus3");
    uint32_t diffCb = r.ue("log2_diff_max_min_luma_coding_block_size");
    uint32_t minTbMinus2 = r.ue("log2_min_luma_transform_block_size_minus2");
    uint32_t diffTb = r.ue("log2_diff_max_min_luma_transform_block_size");
    // Checked before the sums, as a huge value could wrap to a small logarithm that looks valid.
    if (minCbMinus3 > 3 || diffCb > 3)
        return bad();
    sps.log2MinCb = minCbMinus3 + 3;
    sps.log2Ctb = sps.log2MinCb + diffCb;
    if (sps.log2Ctb < kMinCtbLog2 || sps.log2Ctb > kMaxCtbLog2)
        return bad();
    if (minTbMinus2 > 3 || diffTb > 3)
        return bad();
    sps.log2MinTb = minTbMinus2 + 2;
    sps.log2MaxTb = sps.log2MinTb + diffTb;
    // A transform block may not exceed the CTB, and the smallest one must be strictly smaller than
    // the smallest coding block. This also keeps log2Ctb - log2MinTb, used as a shift in
    // buildPictureTables, above zero.
    if (sps.log2MaxTb > kMaxTbLog2 || sps.log2MaxTb > sps.log2Ctb || sps.log2MinTb >= sps.log2MinCb)
        return bad();
    sps.minCbSize = 1u << sps.log2MinCb;
    sps.ctbSize = 1u << sps.log2Ctb;
    // Whole minimum coding blocks must cover the picture; it need not be a multiple of the CTB
    // size.
    if (sps.width < 16 || sps.height < 16 || sps.width % sps.minCbSize || sps.height % sps.minCbSize)
        return bad();
    // The product is formed in 64 bits, as two 32-bit sizes could wrap to a small area.
    if (static_cast<uint64_t>(sps.width) * sps.height > kMaxLumaSamples)
        return bad();
    sps.maxTrafoDepthInter = r.ue("max_transform_hierarchy_depth_inter");
    sps.maxTrafoDepthIntra = r.ue("max_transform_hierarchy_depth_intra");
    // No more splits than lead from the CTB to the smallest transform block: a 64x64 CTB with 4x4
    // transforms allows a depth of 4.
    if (sps.maxTrafoDepthInter > sps.log2Ctb - sps.log2MinTb ||
        sps.maxTrafoDepthIntra > sps.log2Ctb - sps.log2MinTb)
        return bad();
    sps.scalingListEnabled = r.flag("scaling_list_enabled_flag");
    // When the lists are enabled but not coded, they are not filled here; setDefaultScalingList
    // does that as a separate step.
    if (sps.scalingListEnabled) {
        sps.scalingListDataPresent = r.flag("sps_scaling_list_data_present_flag");
        if (sps.scalingListDataPresent) {
            if (int32_t rc = parseScalingListData(r, sps.scalingList))
                return rc;
        }
    }
    sps.amp = r.flag("amp_enabled_flag");
    sps.sao = r.flag("sample_adaptive_offset_enabled_flag");
    sps.pcm = r.flag("pcm_enabled_flag");
    if (sps.pcm) {
        sps.pcmBitDepthY = r.u(4, "pcm_sample_bit_depth_luma_minus1") + 1;
        sps.pcmBitDepthC = r.u(4, "pcm_sample_bit_depth_chroma_minus1") + 1;
        if (sps.pcmBitDepthY > kMaxPcmBitDepth || sps.pcmBitDepthC > kMaxPcmBitDepth)
            return bad();
        uint32_t minPcmMinus3 = r.ue("log2_min_pcm_luma_coding_block_size_minus3");
        uint32_t diffPcm = r.ue("log2_diff_max_min_pcm_luma_coding_block_size");
        if (minPcmMinus3 > 2 || diffPcm > 2)
            return bad();
        sps.log2MinPcm = minPcmMinus3 + 3;
        sps.log2MaxPcm = sps.log2MinPcm + diffPcm;
        // PCM blocks are limited to 32x32 even when the CTB is 64x64, and to the CTB when that is
        // smaller.
        if (sps.log2MaxPcm > std::min<uint32_t>(sps.log2Ctb, 5))
            return bad();
        sps.pcmLoopFilterDisabled = r.flag("pcm_loop_filter_disabled_flag");
    }
    sps.numShortTermSets = r.ue("num_short_term_ref_pic_sets");
    // Must precede the loop, which writes one array entry for each set.
    if (sps.numShortTermSets > kMaxShortTermSets)
        return bad();
    // Parsed in order and in place, since each set may be predicted from the one before. As i
    // stays below the count passed along, no delta_idx_minus1 is read here.
    for (uint32_t i = 0; i < sps.numShortTermSets; ++i)
        if (int32_t rc = parseShortTermRps(r, sps.stRps, i, sps.numShortTermSets, sps.stRps[i]))
            return rc;
    sps.longTermRefsPresent = r.flag("long_term_ref_pics_present_flag");
    if (sps.longTermRefsPresent) {
        sps.numLongTermRefPicsSps = r.ue("num_long_term_ref_pics_sps");
        if (sps.numLongTermRefPicsSps > kMaxLongTermCandidates)
            return bad();
        for (uint32_t i = 0; i < sps.numLongTermRefPicsSps; ++i) {
            // The field has no fixed length: it is as wide as the low part of the picture order
            // count read earlier.
            sps.ltRefPicPocLsbSps[i] =
                r.u(static_cast<int>(sps.log2MaxPocLsb), "lt_ref_pic_poc_lsb_sps", static_cast<int>(i));
            sps.usedByCurrPicLtSps[i] = r.flag("used_by_curr_pic_lt_sps_flag", static_cast<int>(i));
        }
    }
    sps.temporalMvp = r.flag("sps_temporal_mvp_enabled_flag");
    sps.strongIntraSmoothing = r.flag("strong_intra_smoothing_enabled_flag");
    r.flag("vui_parameters_present_flag");
    // The VUI and the extensions are not parsed: nothing in them is used.

    sps.picWidthInCtbs = (sps.width + sps.ctbSize - 1) >> sps.log2Ctb;
    // Rounded up, so a partly covered CTB at the edge counts: 1080 lines with 64x64 CTBs give 17
    // rows.
    sps.picHeightInCtbs = (sps.height + sps.ctbSize - 1) >> sps.log2Ctb;
    sps.picSizeInCtbs = sps.picWidthInCtbs * sps.picHeightInCtbs;
    // Asymmetric partitions are allowed only in coding blocks larger than the smallest size. With
    // a 64x64 CTB and 8x8 minimum blocks, depths 0 to 2 allow them and depth 3 does not.
    for (uint32_t d = 0; d < 4; ++d)
        sps.ampAtDepth[d] = sps.amp && sps.log2Ctb - d > sps.log2MinCb;
    sps.valid = true;
    return 0;
}

// Derives the tile borders, the conversions between raster and tile scan and the z-scan order from
// both parameter sets. Without uniform spacing, columnWidth and rowHeight must already be filled.
// Calling it again is possible, as each table is assigned anew.
int32_t buildPictureTables(const SequenceParams& sps, PictureParams& pps) {
    const uint32_t w = sps.picWidthInCtbs, h = sps.picHeightInCtbs;
    const uint32_t cols = pps.numTileColumns, rows = pps.numTileRows;
    // One entry more than there are tiles, so the end of tile i can be read as the start of i + 1,
    // even for the last.
    pps.columnStart.assign(cols + 1, 0);
    pps.rowStart.assign(rows + 1, 0);
    if (pps.uniformSpacing) {
        pps.columnWidth.assign(cols, 0);
        pps.rowHeight.assign(rows, 0);
        // Taking differences of rounded-down borders spreads the remainder and makes the widths
        // add up to exactly w: ten CTBs in three columns give 3, 3 and 4.
        for (uint32_t i = 0; i < cols; ++i)
            pps.columnWidth[i] = ((i + 1) * w) / cols - (i * w) / cols;
        for (uint32_t j = 0; j < rows; ++j)
            pps.rowHeight[j] = ((j + 1) * h) / rows - (j * h) / rows;
    }
    for (uint32_t i = 0; i < cols; ++i)
        pps.columnStart[i + 1] = pps.columnStart[i] + pps.columnWidth[i];
    for (uint32_t j = 0; j < rows; ++j)
        pps.rowStart[j + 1] = pps.rowStart[j] + pps.rowHeight[j];

    const uint32_t size = w * h;
    pps.ctbAddrRsToTs.assign(size, 0);
    pps.ctbAddrTsToRs.assign(size, 0);
    pps.tileIdRs.assign(size, 0);
    int32_t rc = 0;
    for (uint32_t rs = 0; rs < size; ++rs) {
        uint32_t tbX = rs % w, tbY = rs / w, tileX = 0, tileY = 0;
        // The last column whose start is not beyond tbX wins; the rows work the same way.
        for (uint32_t i = 0; i < cols; ++i)
            if (tbX >= pps.columnStart[i])
                tileX = i;
        for (uint32_t j = 0; j < rows; ++j)
            if (tbY >= pps.rowStart[j])
                tileY = j;
        uint32_t ts = 0;
        // The tile-scan address counts the CTBs of tiles to the left in the same tile row, then
        // all CTB rows of the tile rows above, then the position inside the tile. In a 4x2 picture
        // with two columns of width 2, raster address 2 becomes 4 and raster address 4 becomes 2.
        for (uint32_t i = 0; i < tileX; ++i)
            ts += pps.rowHeight[tileY] * pps.columnWidth[i];
        for (uint32_t j = 0; j < tileY; ++j)
            ts += w * pps.rowHeight[j];
        ts += (tbY - pps.rowStart[tileY]) * pps.columnWidth[tileX] + tbX - pps.columnStart[tileX];
        // Possible when explicit tile sizes were read for a picture of other dimensions. The entry
        // keeps its 0 and the loop goes on, so the tables still get their full size, and the error
        // is returned at the end.
        if (ts >= size) {
            rc = streamError(DEC_ERR_BAD_PPS);
            continue;
        }
        pps.ctbAddrRsToTs[rs] = ts;
        pps.ctbAddrTsToRs[ts] = rs;
        pps.tileIdRs[rs] = tileY * cols + tileX;
    }

    // z-scan order of the minimum transform blocks (clause 6.5.2).
    const uint32_t shift = sps.log2Ctb - sps.log2MinTb;
    const uint32_t tbW = w << shift, tbH = h << shift;
    pps.minTbStride = tbW;
    pps.minTbAddrZs.assign(static_cast<size_t>(tbW) * tbH, 0);
    for (uint32_t y = 0; y < tbH; ++y)
        for (uint32_t x = 0; x < tbW; ++x) {
            uint32_t ctbAddrRs = w * (y >> shift) + (x >> shift);
            // The CTB's tile-scan address forms the high bits, and the loop interleaves the low
            // bits of x and y below them, x first. With shift 2, CTB address 5 and offset x=3, y=1
            // inside the CTB, this gives 5 * 16 + 7 = 87.
            uint32_t z = pps.ctbAddrRsToTs[ctbAddrRs] << (shift * 2);
            for (uint32_t i = 0; i < shift; ++i) {
                uint32_t m = 1u << i;
                z += (m & x ? m * m : 0) + (m & y ? 2 * m * m : 0);
            }
            pps.minTbAddrZs[static_cast<size_t>(y) * tbW + x] = z;
        }
    // Records the geometry the tables were built for, so that they can be compared with another
    // sequence parameter set.
    pps.builtWidthInCtbs = w;
    pps.builtHeightInCtbs = h;
    pps.builtLog2Ctb = sps.log2Ctb;
    pps.builtLog2MinTb = sps.log2MinTb;
    return rc;
}

// The limits for tiles, quantization groups and merge level come from `sps`, so it has to be
// parsed successfully first. The record is reset before that check, so even a missing sequence set
// clears the old contents of `pps`.
int32_t parsePictureParams(SyntaxReader& r, const SequenceParams& sps, PictureParams& pps) {
    pps = PictureParams{};
    auto bad = [] { return streamError(DEC_ERR_BAD_PPS); };
    if (!sps.valid)
        return streamError(DEC_ERR_NO_SPS);
    pps.id = r.ue("pps_pic_parameter_set_id");
    if (pps.id > 63)
        return bad();
    pps.spsId = r.ue("pps_seq_parameter_set_id");
    if (pps.spsId > 15)
        return bad();
    pps.dependentSliceSegments = r.flag("dependent_slice_segments_enabled_flag");
    pps.outputFlagPresent = r.flag("output_flag_present_flag");
    pps.numExtraSliceHeaderBits = r.u(3, "num_extra_slice_header_bits");
    pps.signDataHiding = r.flag("sign_data_hiding_enabled_flag");
    pps.cabacInitPresent = r.flag("cabac_init_present_flag");
    uint32_t l0 = r.ue("num_ref_idx_l0_default_active_minus1");
    uint32_t l1 = r.ue("num_ref_idx_l1_default_active_minus1");
    if (l0 > 14 || l1 > 14)
        return bad();
    pps.numRefIdxDefaultActive[0] = l0 + 1;
    pps.numRefIdxDefaultActive[1] = l1 + 1;
    int32_t initQpMinus26 = r.se("init_qp_minus26");
    // Keeps initQp between 0 and 51.
    if (initQpMinus26 < -26 || initQpMinus26 > 25)
        return bad();
    pps.initQp = 26 + initQpMinus26;
    pps.constrainedIntraPred = r.flag("constrained_intra_pred_flag");
    pps.transformSkip = r.flag("transform_skip_enabled_flag");
    pps.cuQpDeltaEnabled = r.flag("cu_qp_delta_enabled_flag");
    if (pps.cuQpDeltaEnabled) {
        pps.diffCuQpDeltaDepth = r.ue("diff_cu_qp_delta_depth");
        // A quantization group may not become smaller than the smallest coding block.
        if (pps.diffCuQpDeltaDepth > sps.log2Ctb - sps.log2MinCb)
            return bad();
    }
    pps.cbQpOffset = r.se("pps_cb_qp_offset");
    pps.crQpOffset = r.se("pps_cr_qp_offset");
    if (pps.cbQpOffset < -12 || pps.cbQpOffset > 12 || pps.crQpOffset < -12 || pps.crQpOffset > 12)
        return bad();
    pps.sliceChromaQpOffsetsPresent = r.flag("pps_slice_chroma_qp_offsets_present_flag");
    pps.weightedPred = r.flag("weighted_pred_flag");
    pps.weightedBipred = r.flag("weighted_bipred_flag");
    pps.transquantBypass = r.flag("transquant_bypass_enabled_flag");
    pps.tiles = r.flag("tiles_enabled_flag");
    pps.entropyCodingSync = r.flag("entropy_coding_sync_enabled_flag");
    if (pps.tiles) {
        uint32_t colsMinus1 = r.ue("num_tile_columns_minus1");
        uint32_t rowsMinus1 = r.ue("num_tile_rows_minus1");
        // Each tile needs at least one CTB column and row. The check also comes before the
        // additions and the allocations below, bounding both.
        if (colsMinus1 >= sps.picWidthInCtbs || rowsMinus1 >= sps.picHeightInCtbs)
            return bad();
        // With tiles enabled there must be at least two of them.
        if (colsMinus1 == 0 && rowsMinus1 == 0)
            return bad();
        pps.numTileColumns = colsMinus1 + 1;
        pps.numTileRows = rowsMinus1 + 1;
        pps.uniformSpacing = r.flag("uniform_spacing_flag");
        if (!pps.uniformSpacing) {
            pps.columnWidth.assign(pps.numTileColumns, 0);
            pps.rowHeight.assign(pps.numTileRows, 0);
            // Every coded width leaves at least one CTU column for the last tile column.
            uint32_t used = 0;
            for (uint32_t i = 0; i + 1 < pps.numTileColumns; ++i) {
                uint32_t wMinus1 = r.ue("column_width_minus1", static_cast<int>(i));
                // The first comparison keeps a huge coded value from wrapping the sum in the
                // second one.
                if (wMinus1 >= sps.picWidthInCtbs || used + wMinus1 + 1 >= sps.picWidthInCtbs)
                    return bad();
                pps.columnWidth[i] = wMinus1 + 1;
                used += wMinus1 + 1;
            }
            // The last width is not coded but takes what is left: in a picture 10 CTBs wide with
            // three columns, coded values 2 and 3 give widths 3, 4 and 3.
            pps.columnWidth[pps.numTileColumns - 1] = sps.picWidthInCtbs - used;
            used = 0;
            for (uint32_t j = 0; j + 1 < pps.numTileRows; ++j) {
                uint32_t hMinus1 = r.ue("row_height_minus1", static_cast<int>(j));
                if (hMinus1 >= sps.picHeightInCtbs || used + hMinus1 + 1 >= sps.picHeightInCtbs)
                    return bad();
                pps.rowHeight[j] = hMinus1 + 1;
                used += hMinus1 + 1;
            }
            pps.rowHeight[pps.numTileRows - 1] = sps.picHeightInCtbs - used;
        }
        pps.loopFilterAcrossTiles = r.flag("loop_filter_across_tiles_enabled_flag");
    }
    pps.loopFilterAcrossSlices = r.flag("pps_loop_filter_across_slices_enabled_flag");
    pps.deblockingControlPresent = r.flag("deblocking_filter_control_present_flag");
    if (pps.deblockingControlPresent) {
        pps.deblockingOverrideEnabled = r.flag("deblocking_filter_override_enabled_flag");
        pps.deblockingDisabled = r.flag("pps_deblocking_filter_disabled_flag");
        // The offsets are coded only while the filter is enabled by this set.
        if (!pps.deblockingDisabled) {
            pps.betaOffsetDiv2 = r.se("pps_beta_offset_div2");
            pps.tcOffsetDiv2 = r.se("pps_tc_offset_div2");
            if (pps.betaOffsetDiv2 < -6 || pps.betaOffsetDiv2 > 6 || pps.tcOffsetDiv2 < -6 || pps.tcOffsetDiv2 > 6)
                return bad();
        }
    }
    pps.scalingListDataPresent = r.flag("pps_scaling_list_data_present_flag");
    if (pps.scalingListDataPresent) {
        // The error has been printed by the list parser already, so it is passed on as it is.
        if (int32_t rc = parseScalingListData(r, pps.scalingList))
            return rc;
    }
    pps.listsModificationPresent = r.flag("lists_modification_present_flag");
    uint32_t mergeMinus2 = r.ue("log2_parallel_merge_level_minus2");
    // Limits the merge level to the CTB size. log2Ctb is at least 3 in a valid sequence set, so
    // the subtraction cannot wrap.
    if (mergeMinus2 > sps.log2Ctb - 2)
        return bad();
    pps.log2ParallelMergeLevel = mergeMinus2 + 2;
    pps.sliceHeaderExtensionPresent = r.flag("slice_segment_header_extension_present_flag");
    r.flag("pps_extension_present_flag");
    // The extension data are not read.

    buildPictureTables(sps, pps);
    // Set only after the tables exist, so a set marked as valid can be used for address lookups at
    // once.
    pps.valid = true;
    return 0;
}

}  // namespace hevdec
