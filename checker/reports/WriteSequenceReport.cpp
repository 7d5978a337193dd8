// Coordinate-sequence report texts (family 0x5C): placement sequences, then
// backup pins, glue, inspection and solder inspection.
#include "ReportFamily.h"

#include <cstring>

namespace {

constexpr ReportKind E = ReportKind::Error;
constexpr ReportKind LE = ReportKind::LocalError;
constexpr ReportKind W = ReportKind::Warning;

const ReportRow kPlacementSeqRows[] = {
    {0x5C05, LE, "2104 / sub"},
    {0x5C06, E, "2106 <- side / 2107 / 2108 / 2109"},
    {0x5C07, E, "2110 <- side / 2111 / 2112 / 2113"},
    {0x5C08, E, "2114 <- side / 2115 / 2116 / 2117 <- p1, p2 / 2118"},
    {0x5C09, E, "2119 <- side / 2120 / 2121 / 2122 / 2123"},
    {0x5C0A, E, "2124 <- side / 2125 / 2126 / 2127 <- p1 / 2128 <- p2 (Null) / 2129"},
    {0x5C0B, E, "2130 <- side / 2131 / 2132 / 2133 <- p1, p2 / 2134 <- p3 (Null) / 2135"},
    {0x5C0C, E, "2136 <- side / 2137 / 2138 / 2139 <- p1, p2 / 2140 <- p3 (Null) / 2141 / 2142"},
    {0x5C0D, E, "2143 <- side / 2144 / 2145 / 2146 <- p1, p2 / 2147 <- p3 (Null) / 2148 / 2149"},
    {0x5C0E, E, "2150 <- side / 2151 / 2152 / 2153 <- p1, p2 / 2154 <- p3 (Null) / 2155"},
    {0x5C0F, E, "2156 <- side / 2157 / 2158 / 2159 <- p1, p2 / 2160 <- p3 (Null) / 2161"},
    {0x5C10, E, "2162 <- side / 2163 / 2164 / 2165 <- p1, p2 / 2166 <- p3 (Null) / 2167"},
    {0x5C11, E, "2168 <- side / 2169 / 2170 / 2171 <- p1 (Null) / 2172"},
    {0x5C12, E, "2173 <- side / 2174 / 2175 / 2176 <- line, model / 2177 <- p1"},
    {0x5C13, E, "2178 <- side / 2179 / 2180 / 2181 <- p1, p2 / 2182 <- p3 / 2183"},
    {0x5C14, E, "2184 <- side / 2185 / 2186 / 2187 <- p1, p2 / 2188 <- p3 (Null) / 2189"},
    {0x5C15, E, "2190 <- side / 2191 / 2192 / 2193 <- p1, p2 / 2194 <- p3 (Null) / 2195"},
    {0x5C16, E, "2196 <- side / 2197 / 2198 / 2199 <- p1, p2 / 2200 <- p3 / 2201"},
    {0x5C17, E, "2202 <- side / 2203 / 2204 / 2205 <- p1, p2 / 2206 <- p3 / 2207"},
    {0x5C29, E, "2208 <- side / 2209 / 2210 / 2211 <- p1, p2 / 2212"},
    {0x5C57, E, "2956 <- side / 2957 / 2958 / 2959 <- p1, p2 / 2960 <- p3 (Null) / 2961 / 2962 / 2963 <- p4, p6"
     " / 2964 <- p5, p7"},
    {0x5C58, E, "2965 <- side / 2966 / 2967 / 2968 <- p1, p2 / 2969 <- p3 (Null) / 2970 / 2971"
     " / 2972 <- p4, p5, p6"},
    {0x5C59, E, "2973 <- side / 2974 / 2975 / 2976 <- p1, p2 / 2977 <- p3 (Null) / 2978 / 2979"},
    {0x5C5A, E, "2987 <- side / 2988 / 2989 / 2990 <- p1, p2 / 2991 <- p3 (Null) / 2992 / 2993"},
    {0x5C5E, E, "2980 <- side / 2981 / 2982 / 2983 <- p1, p2 / 2984 <- p3 (Null) / 2985 / 2986"},
    {0x5C5F, E, "2213 <- side / 2214 / 2215 / 2216 <- p1, p2 / 2217 <- p3 / 2218"},
    {0x5C60, E, "2219 <- side / 2220 / 2221 / 2222 <- p1, p2 / 2223 <- p3 / 2224"},
    {0x5C61, E, "2235 <- side / 2236 / 2237 / 2238 <- p1, p2 / 2239 <- p3 / 2240"},
    {0x5C62, E, "2241 <- side / 2242 / 2243 / 2244 <- p1, p2 / 2245 <- p3 / 2246"},
    {0x5C63, E, "2230 <- side / 2231 / 2232 / 2233 <- p1, p2 / 2234"},
    {0x5C64, E, "2225 <- side / 2226 / 2227 / 2228 <- p1, p2 / 2229"},
    {0x5C65, E, "2247 <- side / 2248 / 2249 / 2250 <- p1, p2 / 2251"},
    {0x5C66, E, "2547 <- side / 2548 / 2549 / 2550 <- p2, p3 / 2551 <- p5, p6 / 2552"},
    {0x5C67, E, "2994 <- side / 2995 / 2996 / 2997 <- p1, p2 / 2998 <- p3 (Null) / 2999"},
    {0x5C68, E, "3000 <- side / 3001 / 3002 / 3003 <- p1, p2 / 3004 <- p3 (Null) / 3005"},
    {0x5C69, E, "3006 <- side / 3007 / 3008 / 3009 <- p1, p2 / 3010 <- p3 (Null) / 3011"},
    {0x5C6A, E, "3025 <- side / 3026 / 3027 / 3028 <- p1, p2 / 3029 <- p3 (Null) / 3030 / 3031"},
    // 0x5C6D and 0x5C6E differ in their last line only.
    {0x5C6D, E, "3517 <- side / 3518 / 3519 / 3520 <- p1, p2 / 3521 <- line / 3522 <- model / 3523 / 3524"
     " / 3525 <- p3 / 3526 <- p4 / 3527"},
    {0x5C6E, E, "3517 <- side / 3518 / 3519 / 3520 <- p1, p2 / 3521 <- line / 3522 <- model / 3523 / 3524"
     " / 3525 <- p3 / 3526 <- p4 / 3528"},
    {0x5C6F, E, "3560 <- side / 3561 / 3562 / 3563 <- p1, p2 / 3564 <- p3 (Null) / 3565 <- p4, p5 / 3566"},
    {0x5C70, E, "3567 <- side / 3568 / 3569 / 3570 <- p1, p2 / 3571 <- p3 (Null) / 3572 <- p4, p5 / 3573 <- p6"
     " / 3574 <- p7, p8 / 3575"},
    // 0x5C71, 0x5C72 and 0x5CC3 share their run of lines.
    {0x5C71, E, "3853 <- side / 3854 / 3855 / 3856 <- p1, p2 / 3858 <- p3 / 3859 <- p4 / 3860 <- p5 / 3861 <- p6"
     " / 3862 / 3863 / 3864 <- p7 / 3865 <- p8"},
    {0x5C72, E, "3853 <- side / 3854 / 3855 / 3856 <- p1, p2 / 3857 / 3858 <- p3 / 3859 <- p4 / 3860 <- p5"
     " / 3861 <- p6 / 3862 / 3863 / 3864 <- p7 / 3865 <- p8 / 3866"},
    {0x5C73, E, "4003 <- side / 4004 / 4005 / 4006 <- p1, p2 / 4007 <- p3 (Null) / 4008 <- p4, p5 / 4009"},
    {0x5C85, E, "3853 <- side / 4118 / 4119 / 4120 <- p1 / 4121"},
    {0x5C86, E, "3853 <- side / 4122 / 4123 / 4124 <- p1 / 4125"},
    // Sub marks 1 and 2 only where p10 and p11 say "MARK"; p9 "2nd": two area ranges.
    {0x5C8B, E, "4324 <- side / 4378 / 4388 / 4379 <- p1, p2 / 4380 / 4389 / 4381 <- p3 / 4382 <- p4"
     " / ?A: 4383 <- p5 / ?!A: 4383 <- '-' / ?B: 4384 <- p6 / ?!B: 4384 <- '-' / ?S: 4386 <- p7, p8"
     " / ?S: 4387 <- p12, p13 / ?!S: 4385 <- p7, p8 / where A = p10 ^= 'MARK' / where B = p11 ^= 'MARK'"
     " / where S = p9 ^= '2nd'"},
    {0x5C8E, E, "4324 <- side / 4409 / 4410 / 4411 <- p1, p2 / 4412 <- p3 (Null) / 4413 / 4414 <- line"
     " / 4415 <- model / 4416 / 4417 / 4418 <- p4 / 4419"},
    {0x5C8F, E, "4431 <- side / 4432 / 4433 / 4434 <- p1 (Null) / 4435"},
    {0x5C96, E, "4498 <- side / 4499 / 4500 / 4501 <- p1 / 4502 / 4503"},
    {0x5C97, E, "4498 <- side / 4499 / 4500 / 4501 <- p1 / 4504 / 4505"},
    // The stopping-position offset: 4654 with p4, or 4655 with "NULL"; protrusions by SubErrCode bits.
    {0x5C9A, E, "4648 <- side / 4649 / 4650 / 4651 <- p1, p2 / 4652 / 4653 <- p3 / ?p4 != 'NULL': 4654 <- p4"
     " / ?p4 == 'NULL': 4655 <- 'NULL' / ?sub bit 0: 4656 <- p5 / ?sub bit 1: 4657 <- p6"},
    {0x5C9C, W, "4882 <- side / 4883 / 4884 / 4885 <- p1, p2 / 4886 <- p3 / 4887 <- p4 / 4888 / 4889"
     " / 4890 <- p5 / 4891 <- p6 / 4892 <- p7 / 4893 <- p8 / 4894 <- p9 / 4895 <- p10"},
    {0x5C9E, E, "5004 <- side / 5005 / 5006 / 5007 <- p1, p2 / 5008 <- p3 (Null) / 5009 <- p4 / 5010 / 5011"
     " / 5012 / 5013 <- p5, p6, p7"},
    {0x5CA3, E, "4923 <- side / 4924 / 4925 / 4926 <- p1, p2 / 4927 <- p3 (Null) / 4928 / 4929 / 4930 / 4931"
     " / 4932 / 4933 <- p4 / 4934 <- p5 / 4935"},
    {0x5CA7, E, "5058 <- side / 5059 / 5060 / 5061 <- p1, p2 / 5062 <- line / 5063 <- model / 5064 / 5065"
     " / 5066 <- p3 / 5067 / 5068"},
    {0x5CA8, E, "5996 <- side / 5997 / 5998 / 5999 <- p1 / 6000"},
    {0x5CA9, E, "6001 <- side / 6002 / 6003 / 6004 / 6005 <- p1 / 6006 <- p2"},
    {0x5CAC, E, "5101 <- side / 5102 / 5103 / 5104 <- p1, p2 / 5105 <- p3 / 5106"},
    {0x5CAD, E, "5107 <- side / 5108 / 5109 / 5110 <- p1, p2 / 5111 <- p3 / 5112 <- p4 / 5113"},
    {0x5CAE, E, "5114 <- side / 5115 / 5116 / 5117 <- p1, p2 / 5118 <- p3 / 5119"},
    {0x5CAF, E, "5854 <- side / 5855 / 5856 / 5857 <- p1, p2 / 5858 <- p4, p5 / 5859"},
    {0x5CC2, E, "5402 <- side / 5403 / 5404 / 5405 <- p1, p2 / 5406 <- p3 / 5407"},
    {0x5CC3, E, "3853 <- side / 3854 / 3855 / 3856 <- p1, p2 / 3858 <- p3 / 3859 <- p4 / 3860 <- p5 / 3861 <- p6"
     " / 5434 / 3863 / 3864 <- p7 / 3865 <- p8"},
    {0x5CC7, W, "6356 / 6357 <- p1 / 6358 / 6359 / 6360 / 6361 <- p2 (Null) / 6362 <- side / 6363 / 6364"
     " / 6365 <- p3, p4 / 6366 <- p5 (Null) / 6367 <- p6 / 6368 <- p7 / 6369 / 6370 <- p8, p9"},
    {0x5CCA, E, "6473 <- p1 / 6474 / 6475"},
    {0x5CCB, E, "6739 <- side / 6740 / 6741 / 6742 <- p1, p2 / 6743 <- p3 / 6744 <- line / 6745 <- model / 6746"
     " / 6747 / 6748 <- p4 / 6749"},
};

const ReportRow kOtherSeqRows[] = {
    {0x5C1C, LE, "2252 / sub"},
    {0x5C1D, E, "2253 <- side / 2254 / 2255 / 2256 <- p1 (Null) / 2257"},
    {0x5C1E, E, "2258 <- side / 2259 / 2260 / 2261 <- p1 / 2262 <- p2 (Null) / 2263"},
    {0x5C1F, E, "2264 <- side / 2265 / 2266 / 2267 <- p1 / 2268 <- p2 (Null) / 2269"},
    {0x5C20, E, "2270 <- side / 2271 / 2272 / 2273 <- p1 / 2274 <- p2 (Null) / 2275"},
    {0x5C21, E, "2298 <- side / 2299 / 2300 / 2301 <- p1 / 2302 <- p2 (Null) / 2303"},
    {0x5C22, E, "2304 <- side / 2305 <- line / 2306 <- model / 2307 / 2308 / 2309"},
    {0x5C23, E, "2310 <- side / 2311 <- line / 2312 <- model / 2313 / 2314 / 2315"},
    {0x5C24, E, "2316 <- side / 2317 / 2318 / 2319 <- side, line, model / 2320 <- p1"},
    {0x5C25, E, "2321 <- side / 2322 <- line / 2323 <- model / 2324 / 2325 / 2326 <- p1 (Null) / 2327"},
    {0x5C26, E, "2328 <- side / 2329 <- line / 2330 <- model / 2331 / 2332 / 2333 <- p1 (Null) / 2334"},
    {0x5C27, E, "2335 <- side / 2336 / 2337 / 2338 <- p1 / 2339"},
    {0x5C28, E, "2340 <- side / 2341 / 2342 / 2343"},
    // A given p4 makes a warning; p4 is never printed.
    {0x5C2B, E, "?p4 != '': header warning / 2276 <- side / 2277 / 2278 / 2279 <- p1 / 2280 <- p2 / 2281 <- p3"},
    {0x5C2C, E, "2288 <- side / 2289 / 2290 / 2291 <- p1"},
    {0x5C2D, E, "2292 <- side / 2293 / 2294 / 2295 <- p1 / 2296 <- p2 / 2297"},
    {0x5C2E, E, "?p4 != '': header warning / 2282 <- side / 2283 / 2284 / 2285 <- p1 / 2286 <- p2"
     " / ?p4 != '': 4390 / ?p4 != '': 4391 / 2287 <- p3"},
    {0x5C33, LE, "2344 / sub"},
    {0x5C34, E, "2345 <- side / 2346 <- line / 2347 <- model / 2348 / 2349 / 2350"},
    {0x5C35, E, "2351 <- side / 2352 <- line / 2353 <- model / 2354 / 2355 / 2356"},
    {0x5C36, E, "2357 <- side / 2358 <- line / 2359 <- model / 2360 / 2361 / 2362 <- p1 (Null) / 2363"},
    {0x5C37, E, "2364 <- side / 2365 <- line / 2366 <- model / 2367 / 2368 / 2369 <- p1 (Null) / 2370"},
    {0x5C38, E, "2371 <- side / 2372 <- line / 2373 <- model / 2374 / 2375 / 2376 <- p1 / 2377 <- p2 (Null)"},
    {0x5C39, E, "2378 <- side / 2379 / 2380 / 2381"},
    {0x5C3A, E, "2382 <- side / 2383 / 2384 / 2385"},
    {0x5C3B, E, "2386 <- side / 2387 / 2388 / 2389 <- p1 (Null) / 2390"},
    {0x5C3C, E, "2391 <- side / 2392 / 2393 / 2394 <- p1 / 2395 <- p2 (Null) / 2396"},
    {0x5C3D, E, "2397 <- side / 2398 / 2399 / 2400 <- p1, p2 / 2401 <- p3 (Null) / 2402"},
    // 0x5C3E: WriteMissingSequenceId below.
    {0x5C3F, E, "2408 <- side / 2409 / 2410 / 2411 <- p1, p2 / 2412 <- p3 (Null) / 2413"},
    {0x5C40, E, "2414 <- side / 2415 / 2416 / 2417 <- p1, p2 / 2418 <- p3 (Null) / 2419"},
    {0x5C41, E, "2420 <- side / 2421 / 2422 / 2423 <- p1, p2 / 2424 <- p3 (Null) / 2425"},
    {0x5C42, E, "2426 <- side / 2427 / 2428 / 2429 <- p1, p2 / 2430 <- p3 (Null) / 2431"},
    {0x5C43, E, "2432 <- side / 2433 / 2434 / 2435 <- p1, p2 / 2436 <- p3 (Null) / 2437"},
    {0x5C44, E, "2438 <- side / 2439 / 2440 / 2441 <- p1, p2 / 2442 <- p3 (Null) / 2443"},
    {0x5C45, E, "2444 <- side / 2445 / 2446 / 2447 <- p1, p2 / 2448 <- p3 (Null) / 2449"},
    {0x5C46, E, "2450 <- side / 2451 / 2452 / 2453 <- p1, p2 / 2454 <- p3 (Null) / 2455"},
    {0x5C47, E, "2456 <- side / 2457 / 2458 / 2459 <- p1, p2 / 2460 <- p3 (Null) / 2461"},
    {0x5C48, E, "2462 <- side / 2463 / 2464 / 2465 <- p1, p2 / 2466 <- p3 (Null) / 2467"},
    {0x5C49, E, "2468 <- side / 2469 / 2470 / 2471 <- p1, p2 / 2472 <- p3 (Null) / 2473"},
    {0x5C4A, E, "2474 <- side / 2475 / 2476 / 2477 <- p1, p2 / 2478 <- p3 / 2479"},
    {0x5C4B, E, "2480 <- side / 2481 / 2482 / 2483 <- p1, p2 / 2484 <- p3 / 2485"},
    {0x5C4C, E, "2486 <- side / 2487 / 2488 / 2489 <- p1, p2 / 2490 <- p3 (Null) / 2491"},
    {0x5C4D, E, "2492 <- side / 2493 / 2494 / 2495 <- p1, p2 / 2496 <- p3 (Null) / 2497"},
    {0x5C4E, E, "2498 <- side / 2499 / 2500 / 2501 <- p1, p2 / 2502 <- p3 (Null) / 2503"},
    {0x5C4F, E, "2504 <- side / 2505 / 2506 / 2507 <- p1, p2 / 2508"},
    {0x5C50, E, "2509 <- side / 2510 / 2511 / 2512 / 2513 / 2514"},
    {0x5C51, E, "2515 / 2516 / 2517 <- p1, p2 / 2518"},
    {0x5C52, E, "2519 / 2520 / 2521 <- p1 / 2522 <- p2 (Null) / 2523"},
    {0x5C53, E, "2524 / 2525 / 2526 <- p1 / 2527 <- p2 (Null) / 2528"},
    {0x5C54, E, "2529 / 2530 / 2531 <- p1 / 2532 <- p2 (Null) / 2533"},
    {0x5C5B, E, "2534 / 2535 / 2536 <- p1 / 2537 <- p2 (Null) / 2538"},
    {0x5C5C, E, "2539 <- side / 2540 / 2541 / 2542"},
    {0x5C5D, E, "2543 <- side / 2544 / 2545 / 2546"},
    // The five tested lines print only for a value.
    {0x5C6B, E, "ctx 3012 / 3015 / 3016 / ?p1 != '': 3017 <- p1 / 3018 / 3019 / ?p2 != '': 3020 <- p2"
     " / ?p3 != '': 3021 <- p3 / ?p4 != '': 3022 <- p4 / ?p5 != '': 3023 <- p5 / 3024"},
    {0x5C6C, E, "3479 <- side / 3480 / 3481 / 3482 <- p1, p2 / 3483 <- p3 (Null) / 3484"},
    {0x5C74, E, "4198 <- side / 4199 <- line / 4200 <- model / 4201 / 4202 / 4203 <- p1 (Null) / 4204"},
    {0x5C75, E, "4205 <- side / 4206 <- line / 4207 <- model / 4208 / 4209 / 4210 <- p1 (Null) / 4211"},
    {0x5C76, E, "4212 <- side / 4213 <- line / 4214 <- model / 4215 / 4216 / 4217 <- p1 / 4218 <- p2 (Null)"
     " / 4219"},
    {0x5C77, E, "4220 <- side / 4221 / 4222 / 4223 <- p1 (Null) / 4224"},
    {0x5C78, E, "4225 <- side / 4226 / 4227 / 4228 <- p1 / 4229 <- p2 (Null) / 4230"},
    // 0x5C79: WriteMissingSequenceId below.
    {0x5C7A, E, "4236 <- side / 4237 / 4238 / 4239 <- p1 / 4240 <- p2 (Null) / 4241"},
    {0x5C7B, E, "4242 <- side / 4243 / 4244 / 4245 <- p1 / 4246 <- p2 (Null) / 4247"},
    {0x5C7C, E, "4248 <- side / 4249 / 4250 / 4251 <- p1 / 4252 <- p2 (Null) / 4253"},
    {0x5C7D, E, "4254 <- side / 4255 / 4256 / 4257 <- p1 / 4258 <- p2 (Null) / 4259"},
    {0x5C7E, E, "4260 <- side / 4261 / 4262 / 4263 <- p1 / 4264 <- p2 (Null) / 4265"},
    {0x5C7F, E, "4266 <- side / 4267 / 4268 / 4269 <- p1 / 4270 <- p2 (Null) / 4271"},
    {0x5C80, E, "4272 <- side / 4273 / 4274 / 4275 <- p1 / 4276 <- p2 (Null) / 4277"},
    {0x5C81, E, "4278 <- side / 4279 / 4280 / 4281 <- p1 / 4282"},
    {0x5C83, E, "4283 <- side / 4284 / 4285 / 4286 <- p1 / 4287 / 4288 / 4289 <- p2, p4, p6 / 4290 <- p3, p5, p7"},
    {0x5C84, E, "4301 <- side / 4302 / 4303 / 4304 <- p1 / 4305 <- p2 (Null) / 4306"},
    {0x5C95, W, "4513 <- side / 4514 / 4515 / 4516 / 4517"},
    {0x5C9B, E, "4812 <- side / 4813 / 4814 <- p1 / 4815 <- p2 / 4816 <- p3 / 4817 / 4818 / 4819 <- p4"
     " / 4820 <- p5 / 4821 <- p6 / 4822 <- p7"},
    {0x5C9D, W, "4906 <- side / 4907 / 4908 / 4909 <- p1, p2 / 4910 <- p3 / 4911 <- p4 / 4912 / 4913"
     " / 4914 <- p5 / 4915 <- p6"},
    {0x5CA1, E, "4841 <- side / 4842 <- line / 4843 <- model / 4844 / 4845 / 4846 / 4847 <- p1"},
    {0x5CA2, E, "4848 <- side / 4849 <- line / 4850 <- model / 4851 / 4852 / 4853 / 4854 <- p1"},
    {0x5CA5, E, "5757 <- side / 5758 / 5759 / 5760 <- p1, p2 / 5761 <- p3 / 5762 <- p4 / 5763 <- p5 / 5764"
     " / 5765 <- p8"},
    {0x5CA6, E, "5766 <- side / 5767 / 5768 / 5769 <- p1, p2 / 5770 <- p3 / 5771 <- p4 / 5772 <- p5 / 5773 <- p6"
     " / 5774 <- p7 / 5775 / 5776 / 5777 <- p10"},
    {0x5CAA, E, "6007 <- side / 6008 / 6009 / 6010"},
    {0x5CAB, E, "6011 <- side / 6012 / 6013 / 6014"},
    {0x5CB0, E, "5860 <- side / 5802 <- line / 5803 <- model / 5804 / 5806 / 5807"},
    {0x5CB1, E, "5860 <- side / 5802 <- line / 5803 <- model / 5804 / 5806 / 5808 <- p1 (Null) / 5809"},
    {0x5CB2, E, "5860 <- side / 5802 <- line / 5803 <- model / 5804 / 5806 / 5810 <- p1 / 5811 <- p2 (Null)"
     " / 5812"},
    {0x5CB3, E, "5860 <- side / 5824 / 5825 / 5826 <- p1 (Null) / 5827"},
    {0x5CB4, E, "5860 <- side / 5824 / 5825 / 5828 <- p1 / 5829"},
    // 0x5CB5: WriteMissingSequenceId below.
    {0x5CB6, E, "5860 <- side / 5824 / 5825 / 5832 <- p1 / 5833 <- p2 (Null) / 5834"},
    {0x5CB7, E, "5860 <- side / 5824 / 5825 / 5835 <- p1 / 5836 <- p2 (Null) / 5837"},
    {0x5CB8, E, "5860 <- side / 5824 / 5825 / 5838 <- p1 / 5839 <- p2 (Null) / 5840"},
    {0x5CB9, E, "5860 <- side / 5824 / 5825 / 5841 <- p1 / 5842 <- p2 (Null) / 5843"},
    {0x5CBA, E, "5860 <- side / 5824 / 5825 / 5844 <- p1 / 5845"},
    {0x5CBB, E, "5860 <- side / 5824 / 5825 / 5846 <- p1 / 5847 <- p2 (Null) / 5848"},
    {0x5CBC, E, "5860 <- side / 5802 <- line / 5803 <- model / 5805 / 5806 / 5813 / 5814 <- p1"},
    {0x5CBD, E, "5860 <- side / 5824 / 5825 / 5849 <- p1 / 5850 / 5851 / 5852 <- p2, p4, p6 / 5853 <- p3, p5, p7"},
    {0x5CC5, E, "5862 <- side / 5863 <- line / 5864 <- model / 5865 / 5866 / 5867 <- p1 / 5868 / 5869 <- p2, p3"
     " / 5870 <- p4 / 5871 <- p5 / 5872 <- p6 / 5873 / 5874"},
    {0x5CC6, E, "6128 <- side / 6129 <- line / 6130 <- model / 6131 / 6132 / 6133 <- p1 / 6134 <- p2 / 6135"},
};

const ReportTable kSequenceTables[] = {{"placement sequences", kPlacementSeqRows},
                                       {"backup-pin, glue and inspection sequences", kOtherSeqRows}};

// A missing sequence ID: the where-line names the line and the model of the
// job, or the words "Line" and "Model" when the names and the stored text
// (less its two fields) would reach 256 bytes. The names reach the row as
// p15 and p16.
struct MissingIdRow {
    ReportRow row;
    uint16_t whereText;
};
const MissingIdRow kMissingIdRows[] = {
    {{0x5C3E, E, "2403 <- side / 2404 / 2405 / 2406 <- p15, p16 / 2407 <- p1"}, 2406},
    {{0x5C79, E, "4231 <- side / 4232 / 4233 / 4234 <- p15, p16 / 4235 <- p1"}, 4234},
    {{0x5CB5, E, "5860 <- side / 5824 / 5825 / 5830 <- p15, p16 / 5831 <- p1"}, 5830},
};
const uint16_t kGlueIdTexts[] = {2403, 2404, 2405, 2406, 2407, 13, 14};
const uint16_t kInspectionIdTexts[] = {4231, 4232, 4233, 4234, 4235, 13, 14};
const uint16_t kSolderIdTexts[] = {5860, 5824, 5825, 5830, 5831, 13, 14};

void WriteMissingSequenceId(ReportSink& sink, const ErrRec& rec, const ReportParams& params)
{
    const uint16_t code = static_cast<uint16_t>(rec.ErrCode);
    for (const MissingIdRow& m : kMissingIdRows) {
        if (m.row.code != code) continue;
        const JobContext& ctx = sink.Context();
        char text[ReportSink::kLineSize] = {};
        if (BDataCheckIF* itf = sink.Interface()) itf->LoadText(m.whereText, text, sizeof text);
        const size_t sum = strnlen(ctx.LineName, sizeof ctx.LineName) + strnlen(ctx.ModelName, sizeof ctx.ModelName) +
                           std::strlen(text);
        const bool fits = sum < 256 + 4;
        ReportParams shown = params;
        shown.p[14] = fits ? ctx.LineName : "Line";
        shown.p[15] = fits ? ctx.ModelName : "Model";
        WriteReportRow(sink, &rec, shown, m.row);
        return;
    }
}

const ReportWriter kSequenceWriters[] = {
    {0x5C3E, WriteMissingSequenceId, kGlueIdTexts},
    {0x5C79, WriteMissingSequenceId, kInspectionIdTexts},
    {0x5CB5, WriteMissingSequenceId, kSolderIdTexts},
};

}  // namespace

extern const ReportFamily kSequenceReports = {
    .name = "sequence", .first = 0x5C05, .last = 0x5CCB, .tables = kSequenceTables, .writers = kSequenceWriters};
