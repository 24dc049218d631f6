// The generator's work split into independent jobs, one or a few output files
// each. A job's bytes depend on nothing but its own code and seeds, so jobs may run
// on any thread in any order.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace artgen
{

struct Job
{
    std::string name;
    // Writes the job's files under the resources root; false on failure.
    std::function<bool(const std::string& resourcesRoot)> run;
};

void AddSkyJobs(std::vector<Job>& vJobs);
void AddPlanetJobs(std::vector<Job>& vJobs);
void AddFlareJobs(std::vector<Job>& vJobs);
void AddMaterialJobs(std::vector<Job>& vJobs);
void AddModelJobs(std::vector<Job>& vJobs);
void AddSoundJobs(std::vector<Job>& vJobs);

} // namespace artgen
